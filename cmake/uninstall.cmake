# cmake -DBINARY_DIR=<build> -P cmake/uninstall.cmake: what `cmake --build BUILD --target
# uninstall` runs. Removes the files of the last install from that build, as its
# install_manifest.txt lists them, then the folders that install made, if nothing else has
# come into them since.
if(NOT DEFINED BINARY_DIR)
  message(FATAL_ERROR "uninstall: -DBINARY_DIR=... is missing")
endif()
set(manifest "${BINARY_DIR}/install_manifest.txt")
set(record "${BINARY_DIR}/install_record.cmake")
if(NOT EXISTS "${manifest}" OR NOT EXISTS "${record}")
  message(FATAL_ERROR "uninstall: nothing installed from ${BINARY_DIR} "
                      "(no install_manifest.txt or install_record.cmake there)")
endif()
include("${record}")
file(STRINGS "${manifest}" files)

# The manifest of an install under DESTDIR names each file by its path on the live system, not
# in the DESTDIR tree: removing those would remove the files of another install.
if(NOT recorded_destdir STREQUAL "")
  list(GET files 0 first)
  message(FATAL_ERROR "uninstall: the last install from ${BINARY_DIR} went under "
                      "DESTDIR=${recorded_destdir}, and its manifest names the paths without it "
                      "(${first}, ...), which may be another install's files. Nothing removed; "
                      "remove the DESTDIR tree instead.")
endif()
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  message(FATAL_ERROR "uninstall: DESTDIR is set, but the manifest names the installed paths "
                      "themselves. Nothing removed; unset DESTDIR.")
endif()

foreach(file IN LISTS files)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    file(REMOVE "${file}")
    message(STATUS "Removed: ${file}")
  else()
    message(STATUS "Not there: ${file}")
  endif()
endforeach()

# Deepest first: a folder sorts after the folders it is in.
list(SORT recorded_folders)
list(REVERSE recorded_folders)
foreach(folder IN LISTS recorded_folders)
  if(NOT IS_DIRECTORY "${folder}" OR IS_SYMLINK "${folder}")
    continue()
  endif()
  file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
  if(left)
    message(STATUS "Kept, not empty: ${folder}")
  else()
    file(REMOVE_RECURSE "${folder}")
    message(STATUS "Removed: ${folder}")
  endif()
endforeach()
