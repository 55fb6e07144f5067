# Labels for the tests that gtest_discover_tests finds when the test program is built: its own
# PROPERTIES cannot carry a list, so a file ctest reads after the discovered tests sets them,
# by the name of the list that discovery filled (its TEST_LIST).
function(zel_label_discovered_tests test_list)
  set(labels ${ARGN})
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${test_list}_labels.cmake)
  file(WRITE ${file} "if(${test_list})\n"
                     "  set_tests_properties(\${${test_list}} PROPERTIES LABELS \"${labels}\")\n"
                     "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
