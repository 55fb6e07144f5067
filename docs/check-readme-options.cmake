# Fails unless README.md names, in code, every option of zel-csv's option table that --help
# lists. Run with cmake -P:
#   -DSOURCE_DIR=<repo>
cmake_minimum_required(VERSION 3.25)
file(READ ${SOURCE_DIR}/src/csv/option_table.h table_text)
string(REPLACE ";" "," table_text "${table_text}")  # no list of rows split inside a sentence
string(REGEX MATCHALL "\n    {\"-[-a-z0-9]*\",[^\n]*" rows "${table_text}")
if(NOT rows)
  message(FATAL_ERROR "check-readme-options: no options found in src/csv/option_table.h")
endif()
file(READ ${SOURCE_DIR}/README.md readme)
set(missing "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^\n    {\"([^\"]*)\",.*$" "\\1" name "${row}")
  if(row MATCHES "OptionValue::none, {}, {}}")
    continue()  # one --help leaves out
  endif()
  string(REGEX MATCH "`[^`\n]*${name}[ =`]" named "${readme}")
  if(NOT named)
    list(APPEND missing "${name}")
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing_text)
  message(FATAL_ERROR "check-readme-options: README.md does not name ${missing_text}")
endif()
