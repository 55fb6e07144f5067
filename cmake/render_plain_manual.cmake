# The manual page as plain text for Windows: no overstrike for bold and underline, and CR LF
# line ends so that every editor there shows its lines. Run with cmake -P:
#   -DMANDOC=mandoc -DPAGE=docs/zel.1 -DOUTPUT=zel.txt
execute_process(COMMAND ${MANDOC} -Tascii ${PAGE} OUTPUT_VARIABLE page RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "render_plain_manual: ${PAGE} does not render")
endif()
# A character, a backspace and a character: the second is what shows.
string(ASCII 8 backspace)
string(REGEX REPLACE ".${backspace}" "" page "${page}")
string(REPLACE "\n" "\r\n" page "${page}")
file(WRITE ${OUTPUT} "${page}")
