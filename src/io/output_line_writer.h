// Output lines on standard output. A line's line end is written only when the next line
// begins, before a stop message, or at the end of the run, so the last line always gets one.
#pragma once

#include <cstddef>
#include <string_view>

#include "io/standard_output.h"

namespace zel {

inline constexpr std::string_view line_end = "\r\n";

// The most characters an output line holds.
inline constexpr std::size_t assembled_line_limit = 512;

struct OutputLines {
  OutputStream stream;
  bool any_written = false;  // a line went out whose line end may still be missing
};

// A line is assembled in place in the output buffer: begin_line gives room for the longest
// line and overshoot bytes past it, so that the assembler may place a few bytes more than it
// keeps; finish_line writes the first length characters assembled there. A line begun and
// never finished is not written.
char* begin_line(OutputLines& lines, std::size_t overshoot);
void finish_line(OutputLines& lines, std::size_t length);

// One line end if any line has been written; a second call writes a second one.
void end_last_line(OutputLines& lines);

}  // namespace zel
