#include "csv/script_command.h"

namespace zel::csv {

int run_script(const CsvOptions& /*options*/, const Layout& /*layout*/, const CsvStreams& streams) {
  (void)platform::write_all(streams.error, "zel-csv: --script is not built yet\n");
  return command_problem_status;
}

}  // namespace zel::csv
