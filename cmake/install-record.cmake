# Run by `cmake --install` before the first file is installed, with zel_install_folders (the
# folders the install puts files in) and zel_install_record (where to write) set: writes down
# for the uninstall target which folders the install is about to make, and the DESTDIR it
# installs under.
set(base "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(made "")
foreach(folder IN LISTS zel_install_folders)
  if(IS_ABSOLUTE "${folder}")
    set(path "$ENV{DESTDIR}${folder}")
  else()
    set(path "${base}/${folder}")
  endif()
  cmake_path(NORMAL_PATH path)
  string(REGEX REPLACE "/+$" "" path "${path}")
  # The folder and those above it that do not exist yet: the install makes them all.
  while(NOT path STREQUAL "" AND NOT EXISTS "${path}")
    list(APPEND made "${path}")
    cmake_path(GET path PARENT_PATH parent)
    if(parent STREQUAL path)
      break()
    endif()
    set(path "${parent}")
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
file(WRITE "${zel_install_record}"
     "set(recorded_destdir [==[$ENV{DESTDIR}]==])\nset(recorded_folders [==[${made}]==])\n")
