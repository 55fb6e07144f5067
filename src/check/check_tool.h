// zel-check: shows what a script compiles to and warns of its traps.
#pragma once

#include <span>
#include <string_view>

#include "platform/platform.h"

namespace zel::check {

inline constexpr int no_warnings_status = 0;
inline constexpr int warnings_status = 1;
inline constexpr int file_problem_status = 2;  // also a command line it cannot use

struct CheckStreams : platform::StandardStreams {
  bool colour = false;  // the caller decides: a terminal, and NO_COLOR unset or empty
};

// The arguments after the command name; returns the exit status.
int run_check(std::span<const std::string_view> arguments, const CheckStreams& streams);

}  // namespace zel::check
