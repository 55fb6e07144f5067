// zel-csv --infer: a layout inferred from the first records of a data file.
#pragma once

#include "csv/csv_options.h"
#include "csv/csv_tool.h"

namespace zel::csv {

// Writes the inferred layout to the output, or tells on the error stream why it cannot; the exit
// status.
int run_infer(const CsvOptions& options, const platform::StandardStreams& streams);

}  // namespace zel::csv
