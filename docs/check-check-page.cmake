# Fails unless the rendered zel-check page names every check and every data kind that
# zel-check --list-checks prints, and the project's version. (Its options section is written
# from the option table.) Run with cmake -P:
#   -DGROFF=groff -DPAGE=<the written zel-check.1> -DSOURCE_DIR=<repo> -DZEL_CHECK=<the built zel-check>
# and, for a program of another system, -DEMULATOR=<the command that runs it, words joined by |>.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/render-page.cmake)
render_page(check-check-page page_text)

program_lines(check-check-page names ${ZEL_CHECK} --list-checks)

set(missing "")
foreach(name IN LISTS names)
  string(FIND "${page_text}" "${name}" at)
  if(at EQUAL -1)
    list(APPEND missing "the check or data kind '${name}'")
  endif()
endforeach()

require_page_version(check-check-page page_text missing)
fail_on_missing(missing)
