# Fails when a file under src/ includes a header from a folder above its own, or a system's
# own header outside that system's platform file. The folders, from the bottom up; a folder
# may include itself and any folder before it in this list. On top, each program's own folder
# may include any of them, but no other program's, and above those an entry folder may include
# every program's. The entry table's 27 columns are read in script/ alone: everything else
# reads the decoded entries.
#   cmake -DSOURCE_DIR=<repo> -P tests/check_layers.cmake
set(layers platform text io script transform layout convert)
set(programs run check csv)
set(entries web python)

if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "check_layers: -DSOURCE_DIR=... is missing")
endif()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(faults "")
foreach(source IN LISTS sources)
  string(REGEX REPLACE "/.*$" "" folder "${source}")
  list(FIND layers "${folder}" own_rank)
  list(FIND programs "${folder}" own_program)
  list(FIND entries "${folder}" own_entry)
  if(own_rank EQUAL -1 AND (NOT own_program EQUAL -1 OR NOT own_entry EQUAL -1))
    list(LENGTH layers own_rank)
  endif()
  if(own_rank EQUAL -1)
    list(APPEND faults "src/${source}: its folder ${folder}/ has no place in the layers")
    continue()
  endif()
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
    list(FIND layers "${included_folder}" included_rank)
    list(FIND programs "${included_folder}" included_program)
    list(FIND entries "${included_folder}" included_entry)
    if(NOT included_entry EQUAL -1 AND NOT included_folder STREQUAL folder)
      string(STRIP "${include}" include)
      list(APPEND faults "src/${source}: ${include} is from ${included_folder}/, an entry's")
    elseif(NOT included_program EQUAL -1 AND NOT included_folder STREQUAL folder
           AND own_entry EQUAL -1)
      string(STRIP "${include}" include)
      list(APPEND faults "src/${source}: ${include} is from ${included_folder}/, another program's")
    elseif(included_rank GREATER own_rank)
      string(STRIP "${include}" include)
      list(APPEND faults "src/${source}: ${include} is from ${included_folder}/, above ${folder}/")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " fault_text)
  message(FATAL_ERROR "includes that run up the layers (${layers}, then ${programs}):\n  ${fault_text}")
endif()
