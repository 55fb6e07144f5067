# Fails when the zel-check session shown in README.md is not what zel-check prints today.
# A script, not a case: what it expects is README's text, read where it stands.
#   cmake -DZEL_CHECK=<zel-check> -DSOURCE_DIR=<repo> -P tests/readme_session.cmake
foreach(required ZEL_CHECK SOURCE_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "readme_session: -D${required}=... is missing")
  endif()
endforeach()

set(command_line "$ zel-check -n 1 slip.zel data.txt\n")
file(READ ${SOURCE_DIR}/README.md readme)
string(FIND "${readme}" "${command_line}" start)
string(FIND "${readme}" "$ echo $?\n1\n" end)
if(start EQUAL -1 OR end LESS start)
  message(FATAL_ERROR "readme_session: README.md has no session of '${command_line}'")
endif()
string(LENGTH "${command_line}" skip)
math(EXPR start "${start} + ${skip}")
math(EXPR length "${end} - ${start}")
string(SUBSTRING "${readme}" ${start} ${length} shown)

execute_process(COMMAND ${ZEL_CHECK} -n 1 slip.zel data.txt
                WORKING_DIRECTORY ${SOURCE_DIR}/examples/phone-list
                OUTPUT_VARIABLE printed RESULT_VARIABLE status)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "readme_session: zel-check exited with ${status}, the README says 1")
endif()
if(NOT shown STREQUAL printed)
  message(FATAL_ERROR "readme_session: README.md shows\n${shown}\nzel-check prints\n${printed}")
endif()
