# Fails unless the rendered zel-csv page names every option of its usage and help, every
# encoding name and field type it takes, every reason it gives a bad value, and the project's
# version. Run with cmake -P:
#   -DGROFF=groff -DPAGE=docs/zel-csv.1 -DSOURCE_DIR=<repo> -DZEL_CSV=<the built zel-csv>
# and, for a program of another system, -DEMULATOR=<the command that runs it, words joined by |>.
include(${CMAKE_CURRENT_LIST_DIR}/render-page.cmake)
render_page(check-csv-page page_text)

set(missing "")

# The options, as zel-csv's usage and help spell them: an option stands after a blank or a
# bracket.
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} ${ZEL_CSV} --help OUTPUT_VARIABLE help_text
                RESULT_VARIABLE help_status)
if(NOT help_status EQUAL 0 OR NOT help_text MATCHES "Usage: ")
  message(FATAL_ERROR "check-csv-page: ${ZEL_CSV} --help failed (${help_status})")
endif()
# A bracket in a list item would join items, so brackets count as blanks.
string(REPLACE "[" " " option_text "${help_text}")
string(REGEX MATCHALL "[ \n]--?[a-z][a-z-]*" options "${option_text}")
list(TRANSFORM options REPLACE "^[ \n]" "")
list(REMOVE_DUPLICATES options)
foreach(option IN LISTS options)
  string(FIND "${page_text}" "${option}" at)
  if(at EQUAL -1)
    list(APPEND missing "the option ${option}")
  endif()
endforeach()

require_names(check-csv-page page_text missing "encoding name" src/text/code_pages.cpp "{\"([^\"]+)\", Encoding::")
require_names(check-csv-page page_text missing "field type" src/layout/layout.h
              "{\"([a-z]+)\", FieldType::[a-z]+, true}")
require_names(check-csv-page page_text missing "bad value reason" src/convert/field_writer.cpp
            "case BadKind::[a-z_]+:[ \t\r\n]+return \"([^\"]+)\"")

require_page_version(check-csv-page page_text missing)
fail_on_missing(missing)
