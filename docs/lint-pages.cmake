# Lints the manual pages with one linter, names each page with its result, and fails on any
# message. Run with cmake -P:
#   -DLINTER=groff|mandoc -DPROGRAM=<the linter's path> -DPAGES=<the pages' paths, joined by |>
string(REPLACE "|" ";" pages "${PAGES}")
set(names "")
foreach(page IN LISTS pages)
  get_filename_component(name ${page} NAME_WE)
  list(APPEND names ${name})
endforeach()

set(failed "")
foreach(page IN LISTS pages)
  if(LINTER STREQUAL "groff")
    execute_process(COMMAND ${PROGRAM} -ww -z -mandoc ${page} OUTPUT_VARIABLE said ERROR_VARIABLE said)
    set(ignored "")
  else()
    execute_process(COMMAND ${PROGRAM} -Tlint ${page} OUTPUT_VARIABLE said ERROR_VARIABLE said)
    # Messages about this machine or a convention, not faults of the page: the machine's index
    # of manuals lacks a page named under SEE ALSO (mandoc finds the page itself, so the name is
    # right), or lacks this package's other pages, not installed while the tests run; and the
    # style note for the name and version after .Os, which mdoc(7) asks of a page that is not
    # part of an operating system.
    get_filename_component(name ${page} NAME_WE)
    set(others ${names})
    list(REMOVE_ITEM others ${name})
    list(JOIN others "|" others)
    set(ignored "outdated mandoc.db lacks|STYLE: operating system explicitly specified: Os zel|STYLE: referenced manual not found: Xr (${others}) 1")
  endif()
  string(REGEX REPLACE "\n$" "" said "${said}")
  string(REPLACE "\n" ";" lines "${said}")
  set(findings "")
  foreach(line IN LISTS lines)
    if(NOT line STREQUAL "" AND (ignored STREQUAL "" OR NOT line MATCHES "${ignored}"))
      string(APPEND findings "\n  ${line}")
    endif()
  endforeach()
  if(findings)
    message("FINDINGS: ${page}${findings}")
    list(APPEND failed ${page})
  else()
    message("clean: ${page}")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${LINTER} finds fault with: ${failed}")
endif()
