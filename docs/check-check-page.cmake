# Fails unless the rendered zel-check page names every check of zel-check's table and the
# project's version. Run with cmake -P:
#   -DGROFF=groff -DPAGE=docs/zel-check.1 -DSOURCE_DIR=<repo>
include(${CMAKE_CURRENT_LIST_DIR}/render-page.cmake)
render_page(check-check-page page_text)

set(missing "")
# A row of the table begins with its name and its scope: {"blank-before-item", Scope::entry,
require_names(check-check-page page_text missing check src/check/checks.cpp
              "{[ \t\r\n]*\"([a-z0-9-]+)\",[ \t\r\n]*Scope::")
# And every kind of the scan: {"quote-in-quoted-piece", "a double quote ...
require_names(check-check-page page_text missing "data kind" src/check/data_report.cpp
              "{\"([a-z0-9-]+)\",[ \t\r\n]*\"")

require_page_version(check-check-page page_text missing)
fail_on_missing(missing)
