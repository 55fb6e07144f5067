# Fails when the segments of README.md's "Mainframe files" are not what zel-csv does today: its
# copybook is that of examples/claims-segments-copybook, and the session shown is what zel-csv
# prints there with the example's options (the rows without their CR, as a terminal shows them).
# A script, not a case: what it expects is README's text, read where it stands.
#   cmake -DZEL_CSV=<zel-csv> -DSOURCE_DIR=<repo> -P tests/readme_segments.cmake
foreach(required ZEL_CSV SOURCE_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "readme_segments: -D${required}=... is missing")
  endif()
endforeach()

set(example ${SOURCE_DIR}/examples/claims-segments-copybook)
set(check_name readme_segments)
include(${CMAKE_CURRENT_LIST_DIR}/readme_mainframe_section.cmake)

set(faults "")
text_after(shown_copybook "```\n      * A customer, then")
file(READ ${example}/layout.cpy copybook)
if(NOT "      * A customer, then${shown_copybook}" STREQUAL copybook)
  list(APPEND faults "README.md shows a copybook other than ${example}/layout.cpy")
endif()

file(READ ${example}/options.txt options)
string(STRIP "${options}" options)
text_after(shown_rows "$ zel-csv ${options} layout.cpy data.txt\n")
separate_arguments(arguments UNIX_COMMAND "${options}")
execute_process(COMMAND ${ZEL_CSV} ${arguments} layout.cpy data.txt
                WORKING_DIRECTORY ${example}
                OUTPUT_VARIABLE printed ERROR_VARIABLE said RESULT_VARIABLE status)
string(REPLACE "\r\n" "\n" printed "${printed}")
if(NOT status EQUAL 0 OR NOT said STREQUAL "")
  list(APPEND faults "zel-csv exited with ${status}: ${said}")
elseif(NOT shown_rows STREQUAL printed)
  list(APPEND faults "README.md shows\n${shown_rows}\nzel-csv prints\n${printed}")
endif()

if(faults)
  list(JOIN faults "\n" fault_text)
  message(FATAL_ERROR "readme_segments:\n${fault_text}")
endif()
