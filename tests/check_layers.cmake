# Fails when a file under src/ includes a header from a folder it may not include, or a
# system's own header outside that system's platform file. Which folder may include which is
# read from cmake/folders.cmake, the lists the build makes its libraries from. The entry
# table's 27 columns are read in script/ alone: everything else reads the decoded entries.
#   cmake -DSOURCE_DIR=<repo> -P tests/check_layers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "check_layers: -DSOURCE_DIR=... is missing")
endif()
include(${SOURCE_DIR}/cmake/folders.cmake)
set(folders ${zel_library_folders} ${zel_entries})

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(faults "")
foreach(source IN LISTS sources)
  string(REGEX REPLACE "/.*$" "" folder "${source}")
  if(NOT folder IN_LIST folders)
    list(APPEND faults "src/${source}: its folder ${folder}/ has no place in cmake/folders.cmake")
    continue()
  endif()
  zel_folders_below(${folder} below)
  file(STRINGS ${SOURCE_DIR}/src/${source} system_includes
       REGEX "^[ \t]*#[ \t]*include[ \t]*<(unistd|fcntl|poll|termios|signal|pty)\\.h>|<sys/")
  if(system_includes AND NOT source MATCHES "^platform/[a-z_]*_posix\\.cpp$")
    list(APPEND faults "src/${source}: a POSIX header outside the POSIX platform file")
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${source} windows_includes
       REGEX "^[ \t]*#[ \t]*include[ \t]*<(windows|winbase|fileapi|processenv)\\.h>")
  if(windows_includes AND NOT source MATCHES "^platform/[a-z_]*_windows\\.cpp$")
    list(APPEND faults "src/${source}: a Windows header outside the Windows platform file")
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${source} table_includes
       REGEX "^[ \t]*#[ \t]*include[ \t]*\"script/entry_table\\.h\"")
  if(table_includes AND NOT folder STREQUAL "script")
    list(APPEND faults "src/${source}: the entry table's columns, where the decoded entries belong")
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"/]*)/.*$" "\\1" included_folder "${include}")
    if(included_folder STREQUAL include)
      continue()  # a header beside the file, or one from outside src/
    endif()
    if(included_folder STREQUAL folder OR included_folder IN_LIST below
       OR NOT included_folder IN_LIST folders)
      continue()  # a folder it stands on, or a header from outside src/
    endif()
    string(STRIP "${include}" include)
    list(APPEND faults "src/${source}: ${include} is from ${included_folder}/, which ${folder}/ does not stand on")
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " fault_text)
  message(FATAL_ERROR "includes against cmake/folders.cmake:\n  ${fault_text}")
endif()
