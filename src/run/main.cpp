#include <string_view>
#include <vector>

#include "run/platform.h"
#include "run/run.h"

namespace {

int run_with(int argc, char** argv) {
  static zel::Run run;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return zel::run_tool(run, arguments);
}

}  // namespace

int main(int argc, char** argv) {
  zel::platform::guard_standard_handles();
  zel::platform::exit_process(run_with(argc, argv));
}
