# The section "Mainframe files" of README.md, and text_after(OUT BEGIN) to read what it shows.
# Included by the checks of its sessions, with check_name set to theirs for the messages.
include(${CMAKE_CURRENT_LIST_DIR}/readme_section.cmake)
readme_section(section "Mainframe files")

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
