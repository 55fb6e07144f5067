# What a preset needs beyond the compiler, checked before anything is built, so that a missing
# package stops the configure with its name instead of failing at a late link or quietly
# building less. tools/install-packages installs all of them. (fuzz/ itself refuses a fuzz build
# with a compiler other than clang.)

if(ZEL_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer,address,undefined")
  set(CMAKE_REQUIRED_LINK_OPTIONS "-fsanitize=fuzzer,address,undefined")
  check_cxx_source_compiles([[
    #include <cstddef>
    #include <cstdint>
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
  ]] ZEL_HAVE_FUZZER_RUNTIME)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT ZEL_HAVE_FUZZER_RUNTIME)
    # Not cached, so the check runs again once the package is installed.
    unset(ZEL_HAVE_FUZZER_RUNTIME CACHE)
    message(FATAL_ERROR
      "ZEL_FUZZ: ${CMAKE_CXX_COMPILER} cannot link a libFuzzer program with the address and "
      "undefined-behaviour sanitizers. Install the fuzzer runtime, Debian package "
      "libclang-rt-14-dev (for clang 14).")
  endif()
endif()

if(ZEL_BENCH)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    message(FATAL_ERROR
      "ZEL_BENCH: Google Benchmark not found. Install the Debian package libbenchmark-dev.")
  endif()
endif()
