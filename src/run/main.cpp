#include <string_view>
#include <vector>

#include "run/platform.h"
#include "run/run.h"

int main(int argc, char** argv) {
  zel::platform::guard_standard_handles();
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  static zel::Run run;
  zel::platform::exit_process(zel::run_tool(run, arguments));
}
