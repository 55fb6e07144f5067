# Static analysis and memory checking as ctest tests of the test build: clang-tidy on each of
# the tool's sources (.clang-tidy), cppcheck on all of them (cppcheck-suppressions.txt), and the
# whole-program cases with every zel run under valgrind's memcheck (tests/valgrind.supp).
# A tool that is missing turns its test into a skipped one that says so.

file(GLOB analysed_sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/src/*/*.cpp)
list(FILTER analysed_sources EXCLUDE REGEX "_test\\.cpp$")

# A test that only says why it did not run.
function(add_skipped_test name reason)
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${reason}")
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: " LABELS "analysis")
endfunction()

find_program(ZEL_CLANG_TIDY NAMES clang-tidy clang-tidy-14)
if(ZEL_CLANG_TIDY)
  # The Windows platform file is in no build of this machine's compiler: it is checked as the
  # Windows build compiles it, for the MinGW-w64 target with that compiler's C++ headers.
  file(GLOB mingw_cxx_header_dirs LIST_DIRECTORIES true
       /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++)
  set(tidy_sources ${analysed_sources})
  set(tidy_windows_flags "")
  if(mingw_cxx_header_dirs)
    list(SORT mingw_cxx_header_dirs ORDER DESCENDING)  # the newest compiler's
    list(GET mingw_cxx_header_dirs 0 mingw_cxx_headers)
    set(tidy_windows_flags --target=x86_64-w64-mingw32 -std=c++20 -Isrc -D_WIN32_WINNT=0x0601
        -DNOMINMAX -DWIN32_LEAN_AND_MEAN -isystem ${mingw_cxx_headers}
        -isystem ${mingw_cxx_headers}/x86_64-w64-mingw32)
    list(JOIN tidy_windows_flags " " tidy_windows_flags)
  else()
    list(FILTER tidy_sources EXCLUDE REGEX "_windows\\.cpp$")
    message(STATUS "MinGW-w64 not found: clang-tidy leaves out the Windows platform file "
                   "(Debian: g++-mingw-w64-x86-64-posix)")
  endif()
  # Side by side in the one test, on as many processors as ctest counts for it; it names every
  # file and what was found in it.
  set(tidy_jobs 4)
  add_test(NAME clang_tidy
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/clang-tidy.sh ${tidy_jobs} ${ZEL_CLANG_TIDY}
                   ${CMAKE_BINARY_DIR} ${tidy_sources}
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(clang_tidy PROPERTIES
    ENVIRONMENT "ZEL_TIDY_WINDOWS_FLAGS=${tidy_windows_flags}"
    PROCESSORS ${tidy_jobs}
    LABELS "analysis"
    COST 1000  # the longest test: started first, so that it does not end the run alone
    TIMEOUT 1800)
else()
  add_skipped_test(clang_tidy "clang-tidy not found")
endif()

find_program(ZEL_CPPCHECK NAMES cppcheck)
if(ZEL_CPPCHECK)
  # unusedFunction stays off: tests and fuzz targets call into the library from outside the
  # files checked here, so a function only they use would be reported.
  add_test(NAME cppcheck
           COMMAND ${ZEL_CPPCHECK} --enable=warning,style,performance,portability --library=posix
                   --std=c++20 --language=c++ -I src --inline-suppr --error-exitcode=1
                   --suppressions-list=cppcheck-suppressions.txt
                   "--template={file}:{line}:{column}: {severity} [{id}] {message}"
                   ${analysed_sources}
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(cppcheck PROPERTIES LABELS "analysis")
else()
  add_skipped_test(cppcheck "cppcheck not found")
endif()

find_program(ZEL_VALGRIND NAMES valgrind)
if(ZEL_SANITIZE)
  add_skipped_test(valgrind_cases "a sanitizer build does not run under valgrind")
elseif(NOT ZEL_VALGRIND)
  add_skipped_test(valgrind_cases "valgrind not found")
else()
  # Each zel run is several times slower under valgrind; shards let ctest run them side by
  # side. Most of a case's time is valgrind reading the debug build's debug information; the
  # inlining part of it names no frame of an unoptimized build, so it is left unread.
  set(valgrind_shards 4)
  math(EXPR last_shard "${valgrind_shards} - 1")
  foreach(shard RANGE ${last_shard})
    add_test(NAME valgrind_cases_${shard} COMMAND zel_case_runner)
    set_tests_properties(valgrind_cases_${shard} PROPERTIES
      TIMEOUT 1800
      LABELS "analysis"
      ENVIRONMENT "ZEL_WRAPPER=${ZEL_VALGRIND} -q --read-inline-info=no --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=all --suppressions=${PROJECT_SOURCE_DIR}/tests/valgrind.supp;GTEST_TOTAL_SHARDS=${valgrind_shards};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endif()
