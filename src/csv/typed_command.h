// zel-csv on a layout of several record types: a CSV file of each type in a folder, or the rows
// of one type on standard output.
#pragma once

#include <optional>
#include <string>

#include "csv/csv_options.h"
#include "csv/csv_tool.h"
#include "layout/layout.h"

namespace zel::csv {

// What is wrong with the record type options for this layout, if anything.
std::optional<std::string> record_type_problem(const CsvOptions& options,
                                               const layout::Layout& layout);

// Converts the data file; writes what went wrong to the error stream; the exit status.
int run_record_types(const CsvOptions& options, const layout::Layout& layout,
                     const platform::OpenedFile& layout_file,
                     const platform::StandardStreams& streams);

}  // namespace zel::csv
