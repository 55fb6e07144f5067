# The section "Mainframe files" of README.md, and text_after(OUT BEGIN) to read what it shows.
# Included by the checks of its sessions, with check_name set to theirs for the messages.
file(READ ${SOURCE_DIR}/README.md readme)
string(FIND "${readme}" "\n## Mainframe files\n" section_start)
if(section_start EQUAL -1)
  message(FATAL_ERROR "${check_name}: README.md has no section 'Mainframe files'")
endif()
string(SUBSTRING "${readme}" ${section_start} -1 section)

# text_after(OUT BEGIN): the text of the section between BEGIN and the next fence.
function(text_after out begin)
  string(FIND "${section}" "${begin}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${check_name}: the section has no '${begin}'")
  endif()
  string(LENGTH "${begin}" skip)
  math(EXPR at "${at} + ${skip}")
  string(SUBSTRING "${section}" ${at} -1 rest)
  string(FIND "${rest}" "```" stop)
  string(SUBSTRING "${rest}" 0 ${stop} text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
