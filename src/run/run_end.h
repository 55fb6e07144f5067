// The two ways a run ends early. Neither returns: both end in a RunEnd that only the run
// driver catches, so a whole run can be called in-process.
#pragma once

#include <string_view>

namespace zel {

struct Run;

struct RunEnd {
  int exit_status;
};

inline constexpr int normal_end_status = 0;
inline constexpr int failure_report_status = 1;
inline constexpr int stop_status = 2;

inline constexpr std::string_view usage_message = "Usage: ZEL script-file data-file";
inline constexpr std::string_view script_open_message = "Can not open script-file";
inline constexpr std::string_view data_open_message = "Can not open data-file";
inline constexpr std::string_view missing_quote_message = "Error missing \" ";
inline constexpr std::string_view script_error_message = "Error in script-file";

enum class FailureNumber { read = 6500, device_full = 6422, write_refused = 6421 };
inline constexpr std::string_view read_operation = ": READ(";
inline constexpr std::string_view write_operation = ": WRITE(";
inline constexpr std::string_view console_name = "CON";

// Writes the message (all of it, trailing blanks included) after the last line's line end.
[[noreturn]] void stop(Run& run, std::string_view message);

// Writes the failure report to standard error.
[[noreturn]] void report_failure(Run& run, FailureNumber number, std::string_view operation,
                                 std::string_view name);

// Both early ends and the normal end finish here: the last line's line end, then out.
[[noreturn]] void end_run(Run& run, int exit_status);

}  // namespace zel
