# Fails unless the rendered manual page names every message the tool can write and every
# kind of script item, as the code spells them. Run with cmake -P:
#   -DGROFF=groff -DPAGE=docs/zel.1 -DSOURCE_DIR=<repo>
foreach(required GROFF PAGE SOURCE_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "check-man-page: -D${required}=... is missing")
  endif()
endforeach()

# One very long line per paragraph, so that nothing is broken or hyphenated across lines.
execute_process(
  COMMAND ${GROFF} -mandoc -Tascii -P-cbou -rLL=5000n ${PAGE}
  OUTPUT_VARIABLE page_text
  RESULT_VARIABLE render_status)
if(NOT render_status EQUAL 0)
  message(FATAL_ERROR "check-man-page: ${PAGE} does not render")
endif()
string(REGEX REPLACE "[ \t\r\n]+" " " page_text "${page_text}")

set(missing "")

# Every string constant of the run's ends and of the name prompt: stop messages, the failure
# report's operations and names, the prompt. A trailing blank cannot be seen on the page.
foreach(source src/run/run_end.h src/run/file_opening.cpp)
  file(STRINGS ${SOURCE_DIR}/${source} constants REGEX "std::string_view [a-z_]+ = \"")
  if(NOT constants)
    message(FATAL_ERROR "check-man-page: no string constants found in ${source}")
  endif()
  foreach(constant IN LISTS constants)
    string(REGEX MATCH "= \"(.*)\";" _ "${constant}")
    set(text "${CMAKE_MATCH_1}")
    string(REPLACE "\\\"" "\"" text "${text}")
    string(REPLACE "\\\\" "\\" text "${text}")
    string(STRIP "${text}" text)
    message(VERBOSE "looking for '${text}'")
    string(FIND "${page_text}" "${text}" at)
    if(at EQUAL -1)
      list(APPEND missing "the text '${text}' (${source})")
    endif()
  endforeach()
endforeach()

# The failure numbers, as the report shows them.
file(STRINGS ${SOURCE_DIR}/src/run/run_end.h numbers_line REGEX "enum class FailureNumber")
string(REGEX MATCHALL "= [0-9]+" numbers "${numbers_line}")
if(NOT numbers)
  message(FATAL_ERROR "check-man-page: no failure numbers found in run_end.h")
endif()
foreach(number IN LISTS numbers)
  string(REPLACE "= " "F" number "${number}")
  string(FIND "${page_text}" "${number}" at)
  if(at EQUAL -1)
    list(APPEND missing "the failure number ${number}")
  endif()
endforeach()

# Every command of the entry table, by the name of its item as the list of items begins it:
# range_command is "A range:", quoted_range_command "A quoted range:", and so on.
file(STRINGS ${SOURCE_DIR}/src/script/entry_table.h commands REGEX "char [a-z_]+_command = ")
if(NOT commands)
  message(FATAL_ERROR "check-man-page: no commands found in entry_table.h")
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
file(STRINGS ${SOURCE_DIR}/CMakeLists.txt project_line REGEX "^project\\(zel VERSION ")
string(REGEX MATCH "VERSION ([0-9.]+)" _ "${project_line}")
if(NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "check-man-page: no version found in CMakeLists.txt")
endif()
string(FIND "${page_text}" "zel ${CMAKE_MATCH_1}" at)
if(at EQUAL -1)
  list(APPEND missing "the version 'zel ${CMAKE_MATCH_1}' (.Os zel ${CMAKE_MATCH_1})")
endif()

if(missing)
  list(JOIN missing "\n  " missing_text)
  message(FATAL_ERROR "${PAGE} does not name:\n  ${missing_text}")
endif()
