#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "text/command_line.h"
#include "zel/run.h"

namespace {

// Too big for the stack; one for the process.
zel::Run& the_run() {
  static zel::Run run;
  return run;
}

// The arguments and the bytes they point into are freed before the process exits, so a memory
// checker sees nothing left.
int run_with_arguments(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return zel::run_zel(the_run(), arguments);
}

// Where the system hands over the command line as one string, it is split by the tool's own
// rules, not by the C runtime's, which differ (on "" inside a quoted stretch, for one), and
// main's argv is not used. The line is taken narrow, in the ANSI code page: names, reports and
// every rule of the tool are bytes, as on POSIX, so nothing is converted on the way in.
int run_with_whole_line(const zel::platform::WholeCommandLine& line) {
  const std::string_view text = zel::after_command_name(line.text, line.is_lead_byte);
  std::string bytes(text.size(), '\0');
  std::vector<std::string_view> arguments;
  zel::split_arguments(text, line.is_lead_byte, bytes, arguments);
  return zel::run_zel(the_run(), arguments);
}

}  // namespace

int main(int argc, char** argv) {
  zel::platform::set_up_process();
  const auto line = zel::platform::whole_command_line();
  return line ? run_with_whole_line(*line) : run_with_arguments(argc, argv);
}
