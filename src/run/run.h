// One whole run of the tool, from the command line to its exit status, callable in-process.
#pragma once

#include <span>
#include <string_view>

#include "run/run_state.h"

namespace zel {

// The arguments after the command name. The run's standard handles are those set in run;
// the exit status is returned, never exited with.
int run_tool(Run& run, std::span<const std::string_view> arguments);

}  // namespace zel
