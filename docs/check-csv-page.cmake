# Fails unless the options section of the zel-csv page's source lists exactly the options of
# zel-csv's option table, and the rendered page names every encoding name and field type it
# takes, every reason it gives a bad value, and the project's version. Run with cmake -P:
#   -DGROFF=groff -DPAGE=docs/zel-csv.1 -DSOURCE_DIR=<repo>
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/render-page.cmake)
render_page(check-csv-page page_text)

set(missing "")

# The table's names: each row begins with one.
file(READ ${SOURCE_DIR}/src/csv/option_table.h table_text)
string(REGEX MATCHALL "\n    {\"-[-a-z0-9]*\"," table_names "${table_text}")
list(TRANSFORM table_names REPLACE "^\n    {\"(.*)\",$" "\\1")
if(NOT table_names)
  message(FATAL_ERROR "check-csv-page: no options found in src/csv/option_table.h")
endif()

# The page's: each item of its options section, .It Fl \-name, with ", Fl h" for another name.
file(READ ${PAGE} page_source)
string(REGEX REPLACE "^.*\n\\.Sh OPTIONS\n" "" options_section "${page_source}")
string(REGEX REPLACE "\n\\.Sh .*$" "" options_section "${options_section}")
string(REGEX MATCHALL "\n\\.It Fl [^\n]*" items "${options_section}")
set(page_names "")
foreach(item IN LISTS items)
  string(REGEX MATCHALL "Fl (\\\\-[-a-z0-9]*|[a-z])" flags "${item}")
  foreach(flag IN LISTS flags)
    string(REGEX REPLACE "^Fl " "-" flag "${flag}")
    string(REPLACE "\\" "" flag "${flag}")
    list(APPEND page_names "${flag}")
  endforeach()
endforeach()

foreach(name IN LISTS table_names)
  if(NOT name IN_LIST page_names)
    list(APPEND missing "an item of the options section for ${name}")
  endif()
endforeach()
foreach(name IN LISTS page_names)
  if(NOT name IN_LIST table_names)
    list(APPEND missing "the option ${name}, which the options section lists, in src/csv/option_table.h")
  endif()
endforeach()

require_names(check-csv-page page_text missing "encoding name" src/text/code_pages.cpp "{\"([^\"]+)\", Encoding::")
require_names(check-csv-page page_text missing "field type" src/layout/layout.h
              "{\"([a-z]+)\", FieldType::[a-z]+, true}")
require_names(check-csv-page page_text missing "bad value reason" src/convert/field_writer.cpp
            "case BadKind::[a-z_]+:[ \t\r\n]+return \"([^\"]+)\"")

require_page_version(check-csv-page page_text missing)
fail_on_missing(missing)
