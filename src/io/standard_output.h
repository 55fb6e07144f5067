// Standard output as the tool writes it: bytes collected in one buffer and handed to the
// system when it is full, before anything else can be seen (a stop, a report, a prompt), and
// at the end. On a terminal every completed line goes out at once.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace zel {

// To a file, larger blocks take less time up to about this size, and beyond it only more
// memory. Into a pipe, blocks larger than the pipe's own take longer: the writer waits for the
// reader within every write.
inline constexpr std::size_t output_buffer_size = 256 * 1024;
inline constexpr std::size_t pipe_block_size = 64 * 1024;

struct OutputStream {
  platform::Handle handle = platform::standard_output();
  std::array<char, output_buffer_size> buffer;
  std::size_t block_size = output_buffer_size;  // bytes collected before they are written
  std::size_t used = 0;
  bool to_terminal = false;
  bool failed = false;  // a write failed; later output is dropped
  // Where set, a full buffer is added to these bytes instead of written: the rows of a block
  // converted on a thread of its own, written later in the order of the blocks.
  std::vector<char>* collected = nullptr;
};

// The bytes must fit in the buffer; everything the tool writes at once does.
void append_output(OutputStream& output, std::string_view bytes);
// Room for up to count bytes that the caller may fill and keep, wholly or in part, with
// keep_output; until then they are not part of the output.
char* output_space(OutputStream& output, std::size_t count);
inline void keep_output(OutputStream& output, std::size_t count) {
  output.used += count;
}
// A failed write throws the Failure that reports it.
void flush_output(OutputStream& output);
// Bytes made elsewhere, written after those collected without a copy into the buffer, in
// pieces of the stream's block size; a failed write throws as flush_output does.
void write_through(OutputStream& output, std::string_view bytes);
// For the end of a run that is already failing: a failed write is only remembered.
void flush_output_quietly(OutputStream& output);

}  // namespace zel
