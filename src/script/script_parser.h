// Compiles the script text into the entry table, in two passes: the first cuts the text into
// items and stores each whole in an entry, closing literals on the way; the second moves the
// numbers of every other item into its number fields, one character at a time from the right.
#pragma once

#include <cstdint>

namespace zel {

struct Run;

// The entry count. An unclosed literal or a 201st item ends the run.
std::int32_t compile_script(Run& run);

}  // namespace zel
