# GoogleTest for the Windows build: Debian's googletest sources built once with the same
# toolchain into the build folder, and found there through GTest_DIR, as a cross build's
# package search looks nowhere outside its root.
set(googletest_source /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")
set(googletest_build ${CMAKE_BINARY_DIR}/googletest-build)
set(googletest_install ${CMAKE_BINARY_DIR}/googletest)
set(googletest_config ${googletest_install}/lib/cmake/GTest)

if(NOT EXISTS ${googletest_config}/GTestConfig.cmake)
  if(NOT EXISTS ${googletest_source}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${googletest_source} (Debian: googletest)")
  endif()
  message(STATUS "Building GoogleTest for Windows from ${googletest_source}")
  foreach(step configure build install)
    if(step STREQUAL configure)
      set(command ${CMAKE_COMMAND} -S ${googletest_source} -B ${googletest_build} -G Ninja
                  -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
                  -DCMAKE_INSTALL_PREFIX=${googletest_install} -DBUILD_GMOCK=OFF)
    elseif(step STREQUAL build)
      set(command ${CMAKE_COMMAND} --build ${googletest_build})
    else()
      set(command ${CMAKE_COMMAND} --install ${googletest_build})
    endif()
    execute_process(COMMAND ${command} RESULT_VARIABLE failed OUTPUT_QUIET)
    if(failed)
      message(FATAL_ERROR "GoogleTest for Windows: the ${step} step failed")
    endif()
  endforeach()
endif()
set(GTest_DIR ${googletest_config} CACHE PATH "GoogleTest built for Windows" FORCE)
