// Reading a file line by line into fixed-width buffers, strictly forward, through a
// read-ahead buffer, so lines of any length pass in fixed memory.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "run/platform.h"

namespace zel {

struct Run;

inline constexpr std::size_t read_ahead_size = 64 * 1024;

struct InputFile {
  platform::Handle handle = platform::no_handle;
  platform::FileIdentity identity;
  std::string_view name;  // as it was opened, for the failure report
  std::array<char, read_ahead_size> read_ahead;
  std::size_t begin = 0;  // unread bytes are read_ahead[begin, end)
  std::size_t end = 0;
  bool system_at_end = false;  // the system has reported the end of the file
  // Where the next carriage return stands: no read_ahead[begin, next_carriage_return) holds
  // one, and it is end when the rest holds none. One search serves many lines of a file
  // without carriage returns. Unknown after a refill.
  std::size_t next_carriage_return = 0;
  bool carriage_return_known = false;
};

void attach_input(InputFile& file, const platform::OpenedFile& opened, std::string_view name);

// The text of the next line: the bytes before its line feed and before its first carriage
// return, cut to line_buffer.size(); the columns after it count as blanks. Nothing at the end
// of the file. The view points into the read-ahead or, for a line longer than the read-ahead,
// into line_buffer; it stays valid until the next read of the file. A failed read ends the run.
std::optional<std::string_view> read_line(Run& run, InputFile& file, std::span<char> line_buffer);

}  // namespace zel
