# Fails when the variable table of README.md's "Mainframe files" is not what zel-csv does today:
# its copybook is that of examples/orders-variable-copybook, and the session shown is what
# zel-csv prints there (the rows without their CR, as a terminal shows them).
# A script, not a case: what it expects is README's text, read where it stands.
#   cmake -DZEL_CSV=<zel-csv> -DSOURCE_DIR=<repo> -P tests/readme_variable_records.cmake
foreach(required ZEL_CSV SOURCE_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "readme_variable_records: -D${required}=... is missing")
  endif()
endforeach()

set(example ${SOURCE_DIR}/examples/orders-variable-copybook)
set(check_name readme_variable_records)
include(${CMAKE_CURRENT_LIST_DIR}/readme_mainframe_section.cmake)

set(faults "")
text_after(shown_copybook "```\n      * An order and its lines")
file(READ ${example}/layout.cpy copybook)
if(NOT "      * An order and its lines${shown_copybook}" STREQUAL copybook)
  list(APPEND faults "README.md shows a copybook other than ${example}/layout.cpy")
endif()

set(prompt "$ zel-csv --encoding cp037 --rdw layout.cpy data.txt\n")
text_after(shown_rows "${prompt}")
execute_process(COMMAND ${ZEL_CSV} --encoding cp037 --rdw layout.cpy data.txt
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
  message(FATAL_ERROR "readme_variable_records:\n${fault_text}")
endif()
