#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "run/run.h"

namespace {

int run_with(int argc, char** argv) {
  static zel::Run run;
  // Freed before the process exits, so a memory checker sees nothing left.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return zel::run_tool(run, arguments);
}

}  // namespace

int main(int argc, char** argv) {
  zel::platform::set_up_process();
  zel::platform::exit_process(run_with(argc, argv));
}
