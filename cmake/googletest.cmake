# GoogleTest for the tests: an installed one (libgtest-dev) when there is one, otherwise built
# here from the sources of Debian's googletest package, which a fresh machine may have alone.
# Either way the tests link GTest::gtest_main.

find_package(GTest QUIET)
if(TARGET GTest::gtest_main)
  return()
endif()

set(ZEL_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest sources, used when no installed GoogleTest is found")
if(NOT EXISTS ${ZEL_GOOGLETEST_SOURCE_DIR}/googletest/CMakeLists.txt)
  message(FATAL_ERROR
    "GoogleTest not found: install the Debian package libgtest-dev, or googletest for its "
    "sources (tools/install-packages installs what the tests need), or set "
    "ZEL_GOOGLETEST_SOURCE_DIR to a GoogleTest source tree.")
endif()
message(STATUS "GoogleTest: building it from ${ZEL_GOOGLETEST_SOURCE_DIR}")

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Our warning flags (and -Werror) are for our code, not for GoogleTest's; the sanitizer flags
# stay, so both sides of a sanitized test agree.
get_directory_property(zel_compile_options COMPILE_OPTIONS)
set(googletest_compile_options ${zel_compile_options})
list(FILTER googletest_compile_options EXCLUDE REGEX "^-W")
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${googletest_compile_options}")
add_subdirectory(${ZEL_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${zel_compile_options}")

if(NOT TARGET GTest::gtest_main)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
