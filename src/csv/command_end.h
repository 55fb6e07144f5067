// How a command of zel-csv ends early: met somewhere below as a value, told by the driver.
#pragma once

#include <string>
#include <string_view>

#include "csv/csv_options.h"
#include "csv/csv_tool.h"

namespace zel::csv {

// An end of the run: its message and exit status.
struct RunEnd {
  int status = converted_status;
  std::string message;
};

// A file that cannot be opened, read, written or made, with the reason the system gave.
RunEnd file_problem(std::string_view verb, std::string_view name);

// The end that the exception being handled is, where it is one that reading the data file's
// records meets whatever the command; an exception of any other kind passes on.
RunEnd reading_end(std::string_view data_name, const CsvOptions& options,
                   bool in_characters = false);

}  // namespace zel::csv
