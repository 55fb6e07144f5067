# Running the Windows build on Linux: under wine, with one prefix made in the build folder at
# build time, before any test or test discovery needs it. Included before any target is made,
# so that every program of the build runs through the emulator.
find_program(WINE wine REQUIRED)
find_program(WINESERVER wineserver REQUIRED)
find_program(WINEBOOT wineboot REQUIRED)
set(wine_prefix ${CMAKE_BINARY_DIR}/wine-prefix)
# Without a prefix of its own wine fills the home folder; without WINEDEBUG it writes a
# warning to standard error on every run.
set(wine_environment WINEPREFIX=${wine_prefix} WINEDEBUG=-all)
add_custom_command(
  OUTPUT ${wine_prefix}/system.reg
  COMMAND ${CMAKE_COMMAND} -E env ${wine_environment} ${WINEBOOT} -i
  COMMAND ${CMAKE_COMMAND} -E env ${wine_environment} ${WINESERVER} -w
  COMMENT "Making the wine prefix for the tests")
add_custom_target(wine_prefix ALL DEPENDS ${wine_prefix}/system.reg)

# Every Windows program of the build runs through this, tests and test discovery alike.
set(wine_run ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${wine_environment} sh ${wine_run})

# The server and its services, started before the tests and stopped after them (see
# wine-run.sh for why).
function(add_wine_session_fixture)
  add_test(NAME wine_session_start
           COMMAND ${CMAKE_COMMAND} -E env ${wine_environment} sh ${wine_run} cmd.exe /c exit)
  # No server left to stop is fine too.
  add_test(NAME wine_session_stop
           COMMAND ${CMAKE_COMMAND} -E env ${wine_environment} sh -c "${WINESERVER} -k || true")
  set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine_session)
  set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine_session)
endfunction()
