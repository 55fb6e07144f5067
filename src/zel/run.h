// One whole run of the tool, from the command line to its exit status, callable in-process.
#pragma once

#include <span>
#include <string_view>

#include "zel/run_state.h"

namespace zel {

inline constexpr int normal_end_status = 0;
inline constexpr int failure_report_status = 1;
inline constexpr int stop_status = 2;

// The arguments after the command name. run is fresh, as a run is used once; its standard
// handles say where the run reads and writes. The exit status is returned, never exited with.
int run_zel(Run& run, std::span<const std::string_view> arguments);

}  // namespace zel
