// Reading a file line by line into fixed-width buffers, strictly forward, through a
// read-ahead buffer, so lines of any length pass in fixed memory.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "platform/platform.h"

namespace zel {

struct HiddenBytes;

// A larger read-ahead reads no faster and takes more resident memory.
inline constexpr std::size_t read_ahead_size = 64 * 1024;

// The columns of a record that zel reads: the rest of a longer line is never seen.
inline constexpr std::size_t record_width = 1024;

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
  HiddenBytes* hidden_bytes = nullptr;  // when given, every byte read is noted there
};

void attach_input(InputFile& file, const platform::OpenedFile& opened, std::string_view name);

// How many lines a file was ended after.
struct HeldLines {
  std::size_t lines = 0;
  bool cut_short = false;  // fewer lines than wanted fit in the read-ahead
};

// Reads the file's beginning into the read-ahead, as much as it holds, and ends the file after
// its first `wanted` lines there, so that the reads that follow see a file of just those
// lines, however long it is. A copy of the file, made then, reads the same lines again. A
// failed read throws its Failure.
HeldLines hold_first_lines(InputFile& file, std::size_t wanted);

// Where the next carriage return at or after begin stands, looked for once for many lines.
void find_next_carriage_return(InputFile& file);

// The text of the line of the given length at begin, which lies whole in the read-ahead.
inline std::string_view buffered_line_text(InputFile& file, std::size_t length, std::size_t width) {
  if (!file.carriage_return_known || file.next_carriage_return < file.begin) {
    find_next_carriage_return(file);
  }
  const std::size_t text_length = std::min({length, width, file.next_carriage_return - file.begin});
  return {file.read_ahead.data() + file.begin, text_length};
}

// What read_line does when the read-ahead holds no line feed: refills, lines longer than the
// read-ahead, the end of the file.
std::optional<std::string_view> read_line_past_read_ahead(InputFile& file,
                                                          std::span<char> line_buffer);

// The text of the next line: the bytes before its line feed and before its first carriage
// return, cut to line_buffer.size(); the columns after it count as blanks. Nothing at the end
// of the file. The view points into the read-ahead or, for a line longer than the read-ahead,
// into line_buffer; it stays valid until the next read of the file. A failed read throws the
// Failure that reports it. Inline, as it runs once a record and most lines are in the
// read-ahead already.
inline std::optional<std::string_view> read_line(InputFile& file, std::span<char> line_buffer) {
  const char* start = file.read_ahead.data() + file.begin;
  const void* line_feed = std::memchr(start, '\n', file.end - file.begin);
  if (line_feed == nullptr) return read_line_past_read_ahead(file, line_buffer);
  const auto length = static_cast<std::size_t>(static_cast<const char*>(line_feed) - start);
  const std::string_view text = buffered_line_text(file, length, line_buffer.size());
  file.begin += length + 1;
  return text;
}

}  // namespace zel
