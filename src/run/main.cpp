#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "run/run.h"
#include "text/command_line.h"

namespace {

// Where the system hands over the command line as one string, it is split by the tool's own
// rules, not by the C runtime's, which differ (on "" inside a quoted stretch, for one); main's
// argv is then not used at all. The line is taken narrow, in the ANSI code page: the names, the
// report and every rule of the tool are bytes, as on POSIX, so nothing is converted on the way.
int run_with(int argc, char** argv) {
  static zel::Run run;
  // Freed before the process exits, so a memory checker sees nothing left.
  std::vector<std::string_view> arguments;
  std::string split_bytes;
  if (const auto line = zel::platform::whole_command_line()) {
    const std::string_view text = zel::after_command_name(line->text, line->is_lead_byte);
    split_bytes.resize(text.size());
    zel::split_arguments(text, line->is_lead_byte, split_bytes, arguments);
  } else {
    arguments.assign(argv + 1, argv + argc);
  }
  return zel::run_tool(run, arguments);
}

}  // namespace

int main(int argc, char** argv) {
  zel::platform::set_up_process();
  zel::platform::exit_process(run_with(argc, argv));
}
