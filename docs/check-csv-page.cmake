# Fails unless the options section of the zel-csv page's source lists exactly the options of
# zel-csv's option table, and the rendered page names every encoding name and field type it
# takes, every reason it gives a bad value, and the project's version. Run with cmake -P:
#   -DGROFF=groff -DPAGE=docs/zel-csv.1 -DSOURCE_DIR=<repo>
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/render-page.cmake)
render_page(check-csv-page page_text)

set(missing "")

require_option_items(src/csv/option_table.h missing)

require_names(check-csv-page page_text missing "encoding name" src/text/code_pages.cpp "{\"([^\"]+)\", Encoding::")
require_names(check-csv-page page_text missing "field type" src/layout/layout.h
              "{\"([a-z]+)\", FieldType::[a-z]+, true}")
require_names(check-csv-page page_text missing "bad value reason" src/convert/field_writer.cpp
            "case BadKind::[a-z_]+:[ \t\r\n]+return \"([^\"]+)\"")

require_page_version(check-csv-page page_text missing)
fail_on_missing(missing)
