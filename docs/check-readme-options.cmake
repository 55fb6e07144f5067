# Fails unless every zel-csv option README.md names is an option of zel-csv's table: those its
# table of options lists, and those on its zel-csv command lines. README names the few a
# newcomer needs, not every one. Run with cmake -P:
#   -DSOURCE_DIR=<repo> -DWRITER=<the built zel-manual-page>
# and, for a program of another system, -DEMULATOR=<the command that runs it, words joined by |>.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/render-page.cmake)
program_lines(check-readme-options table_names ${WRITER} zel-csv --names)

file(READ ${SOURCE_DIR}/README.md readme)
string(REPLACE ";" "," readme "${readme}")  # no list split inside a line
# The first cells of the table after "**The options**", and the words after each zel-csv.
string(REGEX MATCH "\n\\*\\*The options\\*\\*[^|]*\n\n(\\|[^\n]*\n)+" table "${readme}")
if(NOT table)
  message(FATAL_ERROR "check-readme-options: no table of options after **The options** in README.md")
endif()
string(REGEX MATCHALL "\n\\| [^|\n]*" cells "${table}")
string(REGEX MATCHALL "zel-csv [^`\n|&>]*" commands "${readme}")
set(named "")
foreach(text IN LISTS cells commands)
  string(REGEX MATCHALL "(^| |`)-[-a-z0-9]+" options "${text}")
  foreach(option IN LISTS options)
    string(REGEX REPLACE "^[ `]" "" option "${option}")
    list(APPEND named ${option})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES named)
if(NOT named)
  message(FATAL_ERROR "check-readme-options: README.md names no zel-csv option")
endif()
set(unknown "")
foreach(option IN LISTS named)
  if(NOT option IN_LIST table_names)
    list(APPEND unknown ${option})
  endif()
endforeach()
if(unknown)
  list(JOIN unknown ", " unknown_text)
  message(FATAL_ERROR "check-readme-options: README.md names ${unknown_text}, which zel-csv's option table has not")
endif()
