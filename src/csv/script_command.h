// zel-csv --script: the zel script that writes a layout's fields, where it fits zel's limits.
#pragma once

#include "csv/csv_options.h"
#include "csv/csv_tool.h"
#include "layout/layout.h"

namespace zel::csv {

// Writes the script to the output, or tells on the error stream which limit it passes; the
// exit status.
int run_script(const CsvOptions& options, const layout::Layout& layout,
               const platform::StandardStreams& streams);

}  // namespace zel::csv
