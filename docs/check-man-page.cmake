# Fails unless the rendered manual page names every message the tool can write and every
# kind of script item, as the code spells them. Run with cmake -P:
#   -DGROFF=groff -DPAGE=docs/zel.1 -DSOURCE_DIR=<repo>
include(${CMAKE_CURRENT_LIST_DIR}/render-page.cmake)
render_page(check-man-page page_text)

set(missing "")

# The tool's own sources, wherever in them a text is defined; tests are not the tool, and
# zel-check's and zel-csv's texts are their own pages', the Python package's its README's, and
# the manual pages' writer's the build's.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
list(FILTER sources EXCLUDE REGEX "_test(_support)?\\.(h|cpp)$|^src/(check|csv|layout|convert|infer|python|manual)/")

# Every named text constant the tool writes: stop messages, the failure report's operations
# and names, the name prompt. A trailing blank cannot be seen on the page.
set(found_constants FALSE)
set(failure_numbers "")
set(commands "")
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${source} constants REGEX "std::string_view [a-z_]+ = \"")
  file(STRINGS ${SOURCE_DIR}/${source} numbers_line REGEX "enum class FailureNumber")
  if(numbers_line)
    string(REGEX MATCHALL "= [0-9]+" failure_numbers "${numbers_line}")
  endif()
  file(READ ${SOURCE_DIR}/${source} source_text)
  string(REGEX MATCHALL "char [a-z_]+_command = " source_commands "${source_text}")
  list(APPEND commands ${source_commands})
  foreach(constant IN LISTS constants)
    set(found_constants TRUE)
    string(REGEX MATCH "= \"(.*)\";" _ "${constant}")
    set(text "${CMAKE_MATCH_1}")
    string(REPLACE "\\\"" "\"" text "${text}")
    string(REPLACE "\\\\" "\\" text "${text}")
    string(STRIP "${text}" text)
    if(text MATCHES "^(\\\\[rn])*$")
      continue()  # a line end, which the page cannot show
    endif()
    message(VERBOSE "looking for '${text}'")
    string(FIND "${page_text}" "${text}" at)
    if(at EQUAL -1)
      list(APPEND missing "the text '${text}' (${source})")
    endif()
  endforeach()
endforeach()
if(NOT found_constants)
  message(FATAL_ERROR "check-man-page: no text constants found in src/")
endif()

# The failure numbers, as the report shows them.
if(NOT failure_numbers)
  message(FATAL_ERROR "check-man-page: no failure numbers found in src/")
endif()
foreach(number IN LISTS failure_numbers)
  string(REPLACE "= " "F" number "${number}")
  string(FIND "${page_text}" "${number}" at)
  if(at EQUAL -1)
    list(APPEND missing "the failure number ${number}")
  endif()
endforeach()

# Every command of the entry table, by the name of its item as the list of items begins it:
# range_command is "A range:", quoted_range_command "A quoted range:", and so on.
if(NOT commands)
  message(FATAL_ERROR "check-man-page: no commands found in src/")
endif()
foreach(command IN LISTS commands)
  string(REGEX REPLACE "^.*char ([a-z_]+)_command = .*$" "\\1" item "${command}")
  string(REPLACE "_" " " item "${item}")
  string(FIND "${page_text}" "A ${item}:" at)
  if(at EQUAL -1)
    list(APPEND missing "the item '${item}' (described as \"A ${item}: ...\")")
  endif()
endforeach()

# The version in the page's footer line (.Os) is the project's.
require_page_version(check-man-page page_text missing)
fail_on_missing(missing)
