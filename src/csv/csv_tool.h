// zel-csv: a record layout and a fixed-width data file in, CSV out. The whole run as one call,
// so tests and fuzzers can make it in-process.
#pragma once

#include <span>
#include <string_view>

#include "platform/platform.h"

namespace zel::csv {

inline constexpr int converted_status = 0;
inline constexpr int data_problem_status = 1;     // a bad value, a file not read or written
inline constexpr int command_problem_status = 2;  // the command line or the layout

int run_csv(std::span<const std::string_view> arguments, const platform::StandardStreams& streams);

}  // namespace zel::csv
