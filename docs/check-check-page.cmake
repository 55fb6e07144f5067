# Fails unless the rendered zel-check page names every check of zel-check's table and the
# project's version. Run with cmake -P:
#   -DGROFF=groff -DPAGE=docs/zel-check.1 -DSOURCE_DIR=<repo>
include(${CMAKE_CURRENT_LIST_DIR}/render-page.cmake)
render_page(check-check-page page_text)

# A row of the table begins with its name and its scope: {"blank-before-item", Scope::entry,
file(READ ${SOURCE_DIR}/src/check/checks.cpp checks_text)
string(REGEX MATCHALL "{[ \t\r\n]*\"[a-z0-9-]+\",[ \t\r\n]*Scope::" rows "${checks_text}")
if(NOT rows)
  message(FATAL_ERROR "check-check-page: no checks found in src/check/checks.cpp")
endif()
set(missing "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^[^\"]*\"([a-z0-9-]+)\".*$" "\\1" name "${row}")
  string(FIND "${page_text}" "${name}" at)
  if(at EQUAL -1)
    list(APPEND missing "the check ${name}")
  endif()
endforeach()

# And every kind of the scan: {"quote-in-quoted-piece", "a double quote ...
file(READ ${SOURCE_DIR}/src/check/data_report.cpp kinds_text)
string(REGEX MATCHALL "{\"[a-z0-9-]+\",[ \t\r\n]*\"" kinds "${kinds_text}")
if(NOT kinds)
  message(FATAL_ERROR "check-check-page: no data kinds found in src/check/data_report.cpp")
endif()
foreach(kind IN LISTS kinds)
  string(REGEX REPLACE "^{\"([a-z0-9-]+)\".*$" "\\1" name "${kind}")
  string(FIND "${page_text}" "${name}" at)
  if(at EQUAL -1)
    list(APPEND missing "the data kind ${name}")
  endif()
endforeach()

require_page_version(check-check-page page_text missing)
fail_on_missing(missing)
