# Fails unless the rendered zel-csv page names every option of its usage and help, every
# encoding name and field type it takes, every reason it gives a bad value, and the project's
# version. Run with cmake -P:
#   -DGROFF=groff -DPAGE=docs/zel-csv.1 -DSOURCE_DIR=<repo>
include(${CMAKE_CURRENT_LIST_DIR}/render-page.cmake)
render_page(check-csv-page page_text)

set(missing "")

# The options, as the usage and help texts spell them: the only place a string of the tool
# begins a line of text with "  -" or puts an option after a blank or a bracket.
file(READ ${SOURCE_DIR}/src/csv/csv_tool.cpp tool_text)
string(REGEX MATCH "constexpr std::string_view usage =[^;]*;" usage_text "${tool_text}")
string(REGEX MATCH "constexpr std::string_view help =[^;]*;" help_text "${tool_text}")
if(NOT usage_text OR NOT help_text)
  message(FATAL_ERROR "check-csv-page: no usage or help text found in src/csv/csv_tool.cpp")
endif()
# A bracket in a list item would join items, so brackets count as blanks.
string(REPLACE "[" " " option_text "${usage_text}${help_text}")
string(REGEX MATCHALL "[ \"]--?[a-z][a-z-]*" options "${option_text}")
list(TRANSFORM options REPLACE "^[ \"]" "")
list(REMOVE_DUPLICATES options)
foreach(option IN LISTS options)
  string(FIND "${page_text}" "${option}" at)
  if(at EQUAL -1)
    list(APPEND missing "the option ${option}")
  endif()
endforeach()

require_names(check-csv-page page_text missing "encoding name" src/text/code_pages.cpp "{\"([^\"]+)\", Encoding::")
require_names(check-csv-page page_text missing "field type" src/layout/layout_reader.cpp "{\"([a-z]+)\", FieldType::")
require_names(check-csv-page page_text missing "bad value reason" src/convert/field_writer.cpp
            "case BadKind::[a-z_]+:[ \t\r\n]+return \"([^\"]+)\"")

require_page_version(check-csv-page page_text missing)
fail_on_missing(missing)
