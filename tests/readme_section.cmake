# readme_section(OUT TITLE): the text of README.md from its "## TITLE" heading to its end, for
# the checks that hold a section's sessions to what the programs do; check_name names the
# check in the message when README has no such section.
function(readme_section out title)
  file(READ ${SOURCE_DIR}/README.md readme)
  string(FIND "${readme}" "\n## ${title}\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${check_name}: README.md has no section '${title}'")
  endif()
  string(SUBSTRING "${readme}" ${start} -1 section)
  set(${out} "${section}" PARENT_SCOPE)
endfunction()
