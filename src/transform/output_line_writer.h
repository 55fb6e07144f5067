// Output lines on standard output. A line's line end is written only when the next line
// begins, before a stop message, or at the end of the run, so the last line always gets one.
#pragma once

#include <cstddef>
#include <string_view>

namespace zel {

struct Run;

inline constexpr std::string_view line_end = "\r\n";

// The line's assembled text, without the carriage-control blank that leads it.
void write_line(Run& run, std::string_view assembled_text);

// A line can also be assembled in place: begin_line gives room for the longest line and
// assembly_overshoot bytes past it, so that a piece may be placed before the line's length
// is checked; finish_line writes the first length characters assembled there. A line begun
// and never finished is not written.
inline constexpr std::size_t assembly_overshoot = 1536;
char* begin_line(Run& run);
void finish_line(Run& run, std::size_t length);

// One line end if any line has been written; a second call writes a second one.
void end_last_line(Run& run);

}  // namespace zel
