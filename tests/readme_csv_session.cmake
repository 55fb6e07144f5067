# Fails when the zel-csv section of README.md is not what zel-csv does today: its layout and
# data are those of examples/accounts-csv, and the two sessions shown are what zel-csv prints
# there (the rows without their CR, as a terminal shows them); so is the session of
# examples/stations-csv.
# A script, not a case: what it expects is README's text, read where it stands.
#   cmake -DZEL_CSV=<zel-csv> -DSOURCE_DIR=<repo> -P tests/readme_csv_session.cmake
foreach(required ZEL_CSV SOURCE_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "readme_csv_session: -D${required}=... is missing")
  endif()
endforeach()

set(example ${SOURCE_DIR}/examples/accounts-csv)
set(check_name readme_csv_session)
include(${CMAKE_CURRENT_LIST_DIR}/readme_section.cmake)
readme_section(section "From a layout to CSV")

# text_after(OUT BEGIN END): the text of the section between BEGIN and the next END.
macro(text_after out begin end)
  string(FIND "${section}" "${begin}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "readme_csv_session: the section has no '${begin}'")
  endif()
  string(LENGTH "${begin}" skip)
  math(EXPR at "${at} + ${skip}")
  string(SUBSTRING "${section}" ${at} -1 rest)
  string(FIND "${rest}" "${end}" stop)
  string(SUBSTRING "${rest}" 0 ${stop} ${out})
  string(SUBSTRING "${section}" ${at} -1 section)  # the next look starts after this one
endmacro()

set(faults "")
foreach(file layout.csv data.txt)
  text_after(shown "<td><pre>\n" "</pre></td>")
  file(READ ${example}/${file} bytes)
  if(NOT shown STREQUAL bytes)
    list(APPEND faults "README.md shows as ${file}\n${shown}\nexamples/accounts-csv/${file} holds\n${bytes}")
  endif()
endforeach()

# check_session(PROMPT ARGUMENTS...): the output shown after PROMPT is what zel-csv prints.
function(check_session prompt)
  text_after(shown "${prompt}" "```")
  execute_process(COMMAND ${ZEL_CSV} ${ARGN} WORKING_DIRECTORY ${example}
                  OUTPUT_VARIABLE printed ERROR_VARIABLE said RESULT_VARIABLE status)
  string(REPLACE "\r\n" "\n" printed "${printed}")
  if(NOT status EQUAL 0 OR NOT said STREQUAL "")
    list(APPEND faults "zel-csv ${ARGN} exited with ${status}: ${said}")
  elseif(NOT shown STREQUAL printed)
    list(APPEND faults "README.md shows\n${shown}\nzel-csv ${ARGN} prints\n${printed}")
  endif()
  set(faults "${faults}" PARENT_SCOPE)
  set(section "${section}" PARENT_SCOPE)
endfunction()

check_session("$ zel-csv layout.csv data.txt > out.csv\n$ cat out.csv\n" layout.csv data.txt)
# The stations-csv example, where columns are characters.
set(example ${SOURCE_DIR}/examples/stations-csv)
text_after(shown "$ cat data.txt\n" "$ ")
file(READ ${example}/data.txt bytes)
if(NOT shown STREQUAL bytes)
  list(APPEND faults "README.md shows as data.txt\n${shown}\nexamples/stations-csv/data.txt holds\n${bytes}")
endif()
check_session("$ zel-csv layout.csv data.txt\n" layout.csv data.txt)
set(example ${SOURCE_DIR}/examples/accounts-csv)

check_session("$ zel-csv --explain -n 1 layout.csv data.txt\n" --explain -n 1 layout.csv data.txt)
# More than one core: two byte ranges that join into the first session's rows.
foreach(range 0:41 41:)
  if(range STREQUAL "0:41")
    text_after(shown "$ zel-csv --byte-range ${range} layout.csv data.txt\n" "$ ")
  else()
    text_after(shown "$ zel-csv --byte-range ${range} layout.csv data.txt\n" "```")
  endif()
  execute_process(COMMAND ${ZEL_CSV} --byte-range ${range} layout.csv data.txt
                  WORKING_DIRECTORY ${example} OUTPUT_VARIABLE printed ERROR_VARIABLE said
                  RESULT_VARIABLE status)
  string(REPLACE "\r\n" "\n" printed "${printed}")
  if(NOT status EQUAL 0 OR NOT said STREQUAL "" OR NOT shown STREQUAL printed)
    list(APPEND faults "README.md shows\n${shown}\nzel-csv --byte-range ${range} prints\n${printed}${said}")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n" fault_text)
  message(FATAL_ERROR "readme_csv_session:\n${fault_text}")
endif()
