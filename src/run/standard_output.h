// Standard output as the tool writes it: bytes collected in one buffer and handed to the
// system when it is full, before anything else can be seen (a stop, a report, a prompt), and
// at the end. On a terminal every completed line goes out at once.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "run/platform.h"

namespace zel {

struct Run;

inline constexpr std::size_t output_buffer_size = 64 * 1024;

struct OutputStream {
  platform::Handle handle = platform::standard_output;
  std::array<char, output_buffer_size> buffer;
  std::size_t used = 0;
  bool to_terminal = false;
  bool failed = false;  // a write failed and was reported; later output is dropped
};

// The bytes must fit in the buffer; everything the tool writes at once does.
void append_output(Run& run, std::string_view bytes);
// Room for up to count bytes that the caller may fill and keep, wholly or in part, with
// keep_output; until then they are not part of the output.
char* output_space(Run& run, std::size_t count);
void keep_output(Run& run, std::size_t count);
// A failed write ends the run with the failure report.
void flush_output(Run& run);
// For the end of a run that is already failing: a failed write is only remembered.
void flush_output_quietly(Run& run);

}  // namespace zel
