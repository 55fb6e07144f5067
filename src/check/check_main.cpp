#include <cstdlib>
#include <string_view>
#include <vector>

#include "check/check_tool.h"
#include "platform/platform.h"

namespace {

int check_with(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  zel::check::CheckStreams streams;
  streams.colour = zel::platform::is_terminal(streams.output) && std::getenv("NO_COLOR") == nullptr;
  return zel::check::run_check(arguments, streams);
}

}  // namespace

int main(int argc, char** argv) {
  zel::platform::set_up_process();
  zel::platform::exit_process(check_with(argc, argv));
}
