// Reading a file record by record, where a record is a whole line: the bytes before its line
// feed, without one carriage return before it. A record is never cut; one longer than the
// reader's bound is reported instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/platform.h"

namespace zel {

// Bytes asked of the system at a time.
inline constexpr std::size_t record_read_size = 64 * 1024;

struct RecordInput {
  platform::Handle handle = platform::no_handle;
  std::span<char> buffer;  // room for the longest record, its line end and one read more
  std::size_t longest = 0;
  std::size_t begin = 0;  // unread bytes are buffer[begin, end)
  std::size_t end = 0;
  bool system_at_end = false;
  std::uint64_t records = 0;  // records read so far; the number of the last one
};

// The buffer size a reader of records up to longest bytes needs.
constexpr std::size_t record_buffer_size(std::size_t longest) {
  return longest + 2 + record_read_size;
}

void attach_records(RecordInput& input, platform::Handle handle, std::span<char> buffer,
                    std::size_t longest);

enum class RecordStatus {
  record,    // text holds the record
  end,       // no more records; a last line of only NUL or Ctrl-Z bytes is padding, not one
  too_long,  // the record passes the longest; records counts it
  read_failed,
};

struct RecordRead {
  RecordStatus status = RecordStatus::end;
  std::string_view text;  // valid until the next read
};

RecordRead read_record(RecordInput& input);

}  // namespace zel
