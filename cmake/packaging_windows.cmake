# The Windows ZIP: zel.exe, the README, the manual page as HTML and as plain text, and the
# examples, all in one folder zel-VERSION-windows/. Unpacked anywhere, it is ready to run.
find_program(MANDOC mandoc REQUIRED)
set(rendered_manual_html ${CMAKE_BINARY_DIR}/manual/zel.html)
set(rendered_manual_text ${CMAKE_BINARY_DIR}/manual/zel.txt)
add_custom_command(
  OUTPUT ${rendered_manual_html} ${rendered_manual_text}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/manual
  COMMAND ${MANDOC} -Thtml ${PROJECT_SOURCE_DIR}/docs/zel.1 > ${rendered_manual_html}
  COMMAND ${CMAKE_COMMAND} -DMANDOC=${MANDOC} -DPAGE=${PROJECT_SOURCE_DIR}/docs/zel.1
          -DOUTPUT=${rendered_manual_text} -P ${CMAKE_CURRENT_LIST_DIR}/render_plain_manual.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/zel.1 ${CMAKE_CURRENT_LIST_DIR}/render_plain_manual.cmake
  COMMENT "Rendering the manual page as HTML and plain text"
  VERBATIM)
add_custom_target(rendered_manual ALL DEPENDS ${rendered_manual_html} ${rendered_manual_text})

install(TARGETS zel RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${rendered_manual_html} ${rendered_manual_text}
        DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples DESTINATION . PATTERN .gitattributes EXCLUDE)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "zel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_SYSTEM_NAME windows)
set(CPACK_STRIP_FILES ON)
include(CPack)
