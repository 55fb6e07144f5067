# What the page checks share: their arguments, and a manual page rendered to one long line per
# paragraph, so that nothing is broken or hyphenated across lines, blanks folded.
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
