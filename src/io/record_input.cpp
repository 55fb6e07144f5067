#include "io/record_input.h"

#include <cstring>

namespace zel {

namespace {

bool is_padding(char c) {
  return c == '\0' || c == '\x1a';
}

// Moves the unread bytes to the front and reads more behind them; false at the end of the file
// or on a failure, which failed tells.
bool refill(RecordInput& input, bool& failed) {
  if (input.system_at_end) return false;
  const std::size_t unread = input.end - input.begin;
  if (input.begin > 0) {
    // Bytes before begin are read: the offset already counts them.
    std::memmove(input.buffer.data(), input.buffer.data() + input.begin, unread);
    input.begin = 0;
    input.end = unread;
  }
  const std::size_t room = std::min(record_read_size, input.buffer.size() - input.end);
  const platform::ReadResult result =
      platform::read_bytes(input.handle, input.buffer.subspan(input.end, room));
  if (!result.ok) {
    failed = true;
    return false;
  }
  if (result.count == 0) {
    input.system_at_end = true;
    return false;
  }
  input.end += result.count;
  return true;
}

std::string_view without_carriage_return(const char* start, std::size_t length) {
  if (length > 0 && start[length - 1] == '\r') --length;
  return {start, length};
}

}  // namespace

void attach_records(RecordInput& input, platform::Handle handle, std::span<char> buffer,
                    std::size_t longest) {
  input.handle = handle;
  input.buffer = buffer;
  input.longest = longest;
  input.begin = 0;
  input.end = 0;
  input.system_at_end = false;
  input.records = 0;
  input.offset = 0;
}

namespace {

// At least count unread bytes, unless the file ends first; false on a failed read.
bool fill_to(RecordInput& input, std::size_t count) {
  while (input.end - input.begin < count) {
    bool failed = false;
    if (!refill(input, failed)) return !failed;
  }
  return true;
}

RecordRead take(RecordInput& input, std::size_t skipped, std::size_t length) {
  const char* start = input.buffer.data() + input.begin + skipped;
  input.begin += skipped + length;
  input.offset += skipped + length;
  ++input.records;
  return {RecordStatus::record, std::string_view(start, length)};
}

}  // namespace

RecordRead read_fixed_record(RecordInput& input, std::size_t length) {
  if (!fill_to(input, length)) return {RecordStatus::read_failed, {}};
  const std::size_t available = input.end - input.begin;
  if (available == 0) return {RecordStatus::end, {}};
  if (available < length) return {RecordStatus::partial, {}};
  return take(input, 0, length);
}

RecordRead read_described_record(RecordInput& input) {
  constexpr std::size_t word = 4;
  constexpr unsigned bits_per_byte = 8;
  if (!fill_to(input, word)) return {RecordStatus::read_failed, {}};
  const std::size_t available = input.end - input.begin;
  if (available == 0) return {RecordStatus::end, {}};
  if (available < word) return {RecordStatus::partial, {}};
  const auto* descriptor = input.buffer.data() + input.begin;
  const std::size_t counted =
      (std::size_t{static_cast<unsigned char>(descriptor[0])} << bits_per_byte) |
      static_cast<unsigned char>(descriptor[1]);
  if (counted < word || descriptor[2] != 0 || descriptor[3] != 0 ||
      counted - word > input.longest) {
    return {RecordStatus::bad_descriptor, {}};
  }
  if (!fill_to(input, counted)) return {RecordStatus::read_failed, {}};
  if (input.end - input.begin < counted) return {RecordStatus::partial, {}};
  return take(input, word, counted - word);
}

RecordRead read_framed_record(RecordInput& input, RecordFraming framing, std::size_t length) {
  switch (framing) {
    case RecordFraming::fixed_length:
      return read_fixed_record(input, length);
    case RecordFraming::descriptors:
      return read_described_record(input);
    case RecordFraming::lines:
      break;
  }
  return read_record(input);
}

RecordRead read_record(RecordInput& input) {
  std::size_t searched = 0;  // bytes after begin known to hold no line feed
  for (;;) {
    const char* start = input.buffer.data() + input.begin;
    const std::size_t available = input.end - input.begin;
    if (const void* line_feed = std::memchr(start + searched, '\n', available - searched)) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(line_feed) - start);
      input.begin += length + 1;
      input.offset += length + 1;
      ++input.records;
      const std::string_view text = without_carriage_return(start, length);
      if (text.size() > input.longest) return {RecordStatus::too_long, {}};
      return {RecordStatus::record, text};
    }
    searched = available;
    // The longest record, a carriage return and a line feed fit: without one, it is longer.
    if (available >= input.longest + 2) {
      ++input.records;
      return {RecordStatus::too_long, std::string_view(start, available)};
    }
    bool failed = false;
    if (!refill(input, failed)) {
      if (failed) return {RecordStatus::read_failed, {}};
      break;
    }
  }
  const char* start = input.buffer.data() + input.begin;
  const std::size_t available = input.end - input.begin;
  input.begin = input.end;
  input.offset += available;
  bool padding_only = true;
  for (std::size_t k = 0; k < available && padding_only; ++k) padding_only = is_padding(start[k]);
  if (padding_only) return {RecordStatus::end, {}};
  ++input.records;
  const std::string_view text = without_carriage_return(start, available);
  if (text.size() > input.longest) return {RecordStatus::too_long, text};
  return {RecordStatus::record, text};
}

}  // namespace zel
