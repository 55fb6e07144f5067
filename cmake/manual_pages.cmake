# The manual pages as installed, packed and tested: zel's as it stands in docs/, and zel-check's
# and zel-csv's written by zel-manual-page from docs/NAME.1.in, whose options sections it makes
# from the programs' option tables, so that a new option is a row and never a second text.
# Sets zel_manual_pages, the three pages' paths, and makes them in the target of that name.
# A cross build runs the writer through its emulator.
add_executable(zel-manual-page src/manual/manual_main.cpp src/manual/option_section.cpp)
target_link_libraries(zel-manual-page PRIVATE zel_text_folder)

set(manual_dir ${PROJECT_BINARY_DIR}/manual-pages)
set(zel_manual_pages ${PROJECT_SOURCE_DIR}/docs/zel.1)
set(written_pages "")
set(writer_needs "")
if(TARGET wine_prefix)
  set(writer_needs wine_prefix)
endif()
foreach(program zel-check zel-csv)
  set(source ${PROJECT_SOURCE_DIR}/docs/${program}.1.in)
  add_custom_command(
    OUTPUT ${manual_dir}/${program}.1
    COMMAND ${CMAKE_COMMAND} -E make_directory ${manual_dir}
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:zel-manual-page> ${program} ${source}
            ${manual_dir}/${program}.1
    DEPENDS zel-manual-page ${source} ${writer_needs}
    COMMENT "Writing the manual page ${program}.1 with the options of its table"
    VERBATIM)
  list(APPEND written_pages ${manual_dir}/${program}.1)
endforeach()
list(APPEND zel_manual_pages ${written_pages})
add_custom_target(zel_manual_pages ALL DEPENDS ${written_pages})
