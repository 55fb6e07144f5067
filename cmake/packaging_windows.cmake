# The Windows ZIP: zel.exe, zel-check.exe and zel-csv.exe, the README, their manual pages as
# HTML and as plain text, and the examples, all in one folder zel-VERSION-windows/, ready to
# run wherever it is unpacked.
find_program(MANDOC mandoc REQUIRED)
set(rendered_pages "")
foreach(source IN LISTS zel_manual_pages)
  get_filename_component(page ${source} NAME_WE)
  set(html ${CMAKE_BINARY_DIR}/manual/${page}.html)
  set(text ${CMAKE_BINARY_DIR}/manual/${page}.txt)
  add_custom_command(
    OUTPUT ${html} ${text}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/manual
    COMMAND ${MANDOC} -Thtml ${source} > ${html}
    COMMAND ${CMAKE_COMMAND} -DMANDOC=${MANDOC} -DPAGE=${source}
            -DOUTPUT=${text} -P ${CMAKE_CURRENT_LIST_DIR}/render_plain_manual.cmake
    DEPENDS ${source} ${CMAKE_CURRENT_LIST_DIR}/render_plain_manual.cmake
    COMMENT "Rendering the manual page ${page}.1 as HTML and plain text"
    VERBATIM)
  list(APPEND rendered_pages ${html} ${text})
endforeach()
add_custom_target(rendered_manual ALL DEPENDS ${rendered_pages})

install(TARGETS zel zel-check zel-csv RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${rendered_pages} DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples DESTINATION . PATTERN .gitattributes EXCLUDE)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "zel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_SYSTEM_NAME windows)
set(CPACK_STRIP_FILES ON)
include(CPack)
