/*
 * Writes one fixed message to the error stream and returns the command-problem status.
 */
#include "csv/draft_command.h"

namespace zel::csv {

int run_draft(const CsvOptions& /*options*/, const CsvStreams& streams) {
  (void)platform::write_all(streams.error, "zel-csv: --infer is not built yet\n");
  return command_problem_status;
}

}  // namespace zel::csv
