# Fails unless the rendered zel-csv page names every encoding name and field type zel-csv
# takes, every reason it gives a bad value, and the project's version. (Its options section is
# written from the option table.) Run with cmake -P:
#   -DGROFF=groff -DPAGE=<the written zel-csv.1> -DSOURCE_DIR=<repo>
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/render-page.cmake)
render_page(check-csv-page page_text)

set(missing "")
require_names(check-csv-page page_text missing "encoding name" src/text/code_pages.cpp "{\"([^\"]+)\", Encoding::")
require_names(check-csv-page page_text missing "field type" src/layout/layout.h
              "{\"([a-z]+)\", FieldType::[a-z]+, true}")
require_names(check-csv-page page_text missing "bad value reason" src/convert/field_writer.cpp
            "case BadKind::[a-z_]+:[ \t\r\n]+return \"([^\"]+)\"")

require_page_version(check-csv-page page_text missing)
fail_on_missing(missing)
