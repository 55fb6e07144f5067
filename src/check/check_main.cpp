/*
 * Passes the arguments after the command name to run_check and returns its status, with colour
 * allowed only when standard output is a terminal and NO_COLOR is unset or empty.
 */
#include <cstdlib>
#include <string_view>
#include <vector>

#include "check/check_tool.h"
#include "platform/platform.h"

namespace {

int check_with(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  zel::check::CheckStreams streams;
  // Set but empty, NO_COLOR asks for nothing.
  const char* no_color = std::getenv("NO_COLOR");
  streams.colour =
      zel::platform::is_terminal(streams.output) && (no_color == nullptr || *no_color == '\0');
  return zel::check::run_check(arguments, streams);
}

}  // namespace

int main(int argc, char** argv) {
  zel::platform::set_up_process();
  return check_with(argc, argv);
}
