#include "io/line_input.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "io/early_end.h"
#include "io/hidden_bytes.h"

namespace zel {

namespace {

constexpr char line_feed = '\n';
constexpr char carriage_return = '\r';

// A run of these that reaches the end of the file is padding, not data.
bool is_padding(char c) {
  return c == '\0' || c == '\x1a';
}

// Moves the unread bytes to the front and reads more behind them. False at the end of the
// file. The caller leaves room: the read-ahead is never full here.
bool refill(InputFile& file) {
  if (file.system_at_end) return false;
  const std::size_t unread = file.end - file.begin;
  file.carriage_return_known = false;  // the bytes move, and more come
  if (file.begin > 0) {
    std::memmove(file.read_ahead.data(), file.read_ahead.data() + file.begin, unread);
    file.begin = 0;
    file.end = unread;
  }
  const platform::ReadResult result =
      platform::read_bytes(file.handle, std::span<char>(file.read_ahead).subspan(file.end));
  if (!result.ok) throw Failure{FailureNumber::read, read_operation, file.name};
  if (result.count == 0) {
    file.system_at_end = true;
    return false;
  }
  if (file.hidden_bytes != nullptr) {
    note_bytes(*file.hidden_bytes, {file.read_ahead.data() + file.end, result.count});
  }
  file.end += result.count;
  return true;
}

// A line's text ends at its first carriage return and is cut to the width.
std::string_view line_text(const char* line, std::size_t length, std::size_t width) {
  std::size_t text_length = std::min(length, width);
  if (const void* cr = std::memchr(line, carriage_return, text_length)) {
    text_length = static_cast<std::size_t>(static_cast<const char*>(cr) - line);
  }
  return {line, text_length};
}

// Length of bytes up to the last one that is not padding.
std::size_t data_length(const char* bytes, std::size_t length) {
  while (length > 0 && is_padding(bytes[length - 1])) --length;
  return length;
}

// A line that does not fit in the read-ahead: its text is collected in line_buffer as the
// line streams past, and the rest of it is skipped.
std::optional<std::string_view> read_long_line(InputFile& file, std::span<char> line_buffer) {
  std::size_t stored = 0;
  bool text_closed = false;        // by a carriage return or the width
  std::uint64_t line_length = 0;   // bytes of the line passed so far
  std::uint64_t data_through = 0;  // line length up to its last byte that is not padding
  for (;;) {
    const char* chunk = file.read_ahead.data() + file.begin;
    const std::size_t available = file.end - file.begin;
    const void* lf = std::memchr(chunk, line_feed, available);
    const std::size_t length =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - chunk) : available;

    if (!text_closed) {
      const std::size_t room = line_buffer.size() - stored;
      const std::string_view text = line_text(chunk, length, room);
      std::memcpy(line_buffer.data() + stored, text.data(), text.size());
      stored += text.size();
      text_closed = text.size() < std::min(length, room) || stored == line_buffer.size();
    }
    if (const std::size_t data = data_length(chunk, length); data > 0) {
      data_through = line_length + data;
    }
    line_length += length;

    if (lf) {
      file.begin += length + 1;
      return std::string_view(line_buffer.data(), stored);
    }
    file.begin = file.end;
    if (!refill(file)) break;
  }
  if (data_through == 0) return std::nullopt;
  return std::string_view(line_buffer.data(),
                          static_cast<std::size_t>(std::min<std::uint64_t>(stored, data_through)));
}

}  // namespace

void attach_input(InputFile& file, const platform::OpenedFile& opened, std::string_view name) {
  file.handle = opened.handle;
  file.identity = opened.identity;
  file.name = name;
  file.begin = 0;
  file.end = 0;
  file.system_at_end = false;
  file.carriage_return_known = false;
}

HeldLines hold_first_lines(InputFile& file, std::size_t wanted) {
  while (!file.system_at_end && file.end < file.read_ahead.size()) {
    const platform::ReadResult read =
        platform::read_bytes(file.handle, std::span<char>(file.read_ahead).subspan(file.end));
    if (!read.ok) throw Failure{FailureNumber::read, read_operation, file.name};
    if (read.count == 0) file.system_at_end = true;
    file.end += read.count;
  }
  const bool whole_file = file.system_at_end;
  file.system_at_end = true;  // nothing past what is held is read

  HeldLines held;
  std::size_t kept = file.begin;
  while (held.lines < wanted) {
    const char* start = file.read_ahead.data() + kept;
    const void* feed = std::memchr(start, line_feed, file.end - kept);
    if (feed == nullptr) break;
    kept = static_cast<std::size_t>(static_cast<const char*>(feed) - file.read_ahead.data()) + 1;
    ++held.lines;
  }
  if (held.lines < wanted && whole_file) {
    kept = file.end;  // a last line without a line feed, or padding
  } else if (held.lines < wanted) {
    held.cut_short = true;
  }
  file.end = kept;
  return held;
}

void find_next_carriage_return(InputFile& file) {
  const char* start = file.read_ahead.data() + file.begin;
  const void* cr = std::memchr(start, carriage_return, file.end - file.begin);
  file.next_carriage_return =
      cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - file.read_ahead.data())
         : file.end;
  file.carriage_return_known = true;
}

std::optional<std::string_view> read_line_past_read_ahead(InputFile& file,
                                                          std::span<char> line_buffer) {
  std::size_t searched = file.end - file.begin;  // the caller found no line feed there
  for (;;) {
    const char* start = file.read_ahead.data() + file.begin;
    const std::size_t available = file.end - file.begin;
    if (const void* lf = std::memchr(start + searched, line_feed, available - searched)) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
      const std::string_view text = buffered_line_text(file, length, line_buffer.size());
      file.begin += length + 1;
      return text;
    }
    searched = available;
    if (file.system_at_end) break;
    if (available == file.read_ahead.size()) return read_long_line(file, line_buffer);
    if (!refill(file)) break;
  }
  // The end of the file without a line feed: a last line, unless only padding is left.
  const std::size_t length =
      data_length(file.read_ahead.data() + file.begin, file.end - file.begin);
  if (length == 0) {
    file.begin = file.end;
    return std::nullopt;
  }
  const std::string_view text = buffered_line_text(file, length, line_buffer.size());
  file.begin = file.end;
  return text;
}

}  // namespace zel
