# What the docs checks share: their arguments, a manual page rendered to one long line per
# paragraph, so that nothing is broken or hyphenated across lines, blanks folded; and the lines
# a program prints.
#   render_page(CHECK_NAME TEXT_VARIABLE), with GROFF, PAGE and SOURCE_DIR given by -D.
macro(render_page check_name text_variable)
  foreach(required GROFF PAGE SOURCE_DIR)
    if(NOT DEFINED ${required})
      message(FATAL_ERROR "${check_name}: -D${required}=... is missing")
    endif()
  endforeach()
  execute_process(
    COMMAND ${GROFF} -mandoc -Tascii -P-cbou -rLL=5000n ${PAGE}
    OUTPUT_VARIABLE ${text_variable}
    RESULT_VARIABLE render_status)
  if(NOT render_status EQUAL 0)
    message(FATAL_ERROR "${check_name}: ${PAGE} does not render")
  endif()
  string(REGEX REPLACE "[ \t\r\n]+" " " ${text_variable} "${${text_variable}}")
endmacro()

# Adds to the list missing_variable when the rendered page does not name the project's
# version, as `.Os zel VERSION` puts it in the page's footer.
macro(require_page_version check_name text_variable missing_variable)
  file(STRINGS ${SOURCE_DIR}/CMakeLists.txt project_line REGEX "^project\\(zel VERSION ")
  string(REGEX MATCH "VERSION ([0-9.]+)" _ "${project_line}")
  if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "${check_name}: no version found in CMakeLists.txt")
  endif()
  string(FIND "${${text_variable}}" "zel ${CMAKE_MATCH_1}" at)
  if(at EQUAL -1)
    list(APPEND ${missing_variable} "the version 'zel ${CMAKE_MATCH_1}' (.Os zel ${CMAKE_MATCH_1})")
  endif()
endmacro()

# Adds to the list missing_variable each name the page text lacks: the first group of every
# match of regex in the source file (relative to SOURCE_DIR). Fails when nothing matches, as
# the source must then have changed its shape.
macro(require_names check_name text_variable missing_variable what file regex)
  file(READ ${SOURCE_DIR}/${file} source_text)
  string(REGEX MATCHALL "${regex}" matches "${source_text}")
  if(NOT matches)
    message(FATAL_ERROR "${check_name}: no ${what} found in ${file}")
  endif()
  foreach(match IN LISTS matches)
    string(REGEX REPLACE "${regex}" "\\1" name "${match}")
    string(FIND "${${text_variable}}" "${name}" at)
    if(at EQUAL -1)
      list(APPEND ${missing_variable} "the ${what} '${name}' (${file})")
    endif()
  endforeach()
endmacro()

# Fails, listing them, when anything is missing from the page.
macro(fail_on_missing missing_variable)
  if(${missing_variable})
    list(JOIN ${missing_variable} "\n  " missing_text)
    message(FATAL_ERROR "${PAGE} does not name:\n  ${missing_text}")
  endif()
endmacro()

# Sets result_variable to the lines the command (ARGN) prints, run through EMULATOR (the words
# of the command that runs a program of another system, joined by |) where one is given; fails
# unless it exits 0 and prints something.
function(program_lines check_name result_variable)
  string(REPLACE "|" ";" emulator "${EMULATOR}")
  execute_process(COMMAND ${emulator} ${ARGN} OUTPUT_VARIABLE listed RESULT_VARIABLE status)
  string(REPLACE "\r" "" listed "${listed}")
  string(STRIP "${listed}" listed)
  if(NOT status EQUAL 0 OR listed STREQUAL "")
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${check_name}: ${command} failed (${status})")
  endif()
  string(REPLACE "\n" ";" listed "${listed}")
  set(${result_variable} "${listed}" PARENT_SCOPE)
endfunction()
