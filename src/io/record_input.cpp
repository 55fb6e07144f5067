#include "io/record_input.h"

#include <algorithm>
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

constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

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
  input.line_end = unsettled_line_end;
  input.byte_order_mark = false;
  input.trailer = 0;
  input.block_left = 0;
  input.can_seek = false;
  input.numbered_from_range = false;
  input.records_before.reset();
  input.records_from = 0;
  input.counted_from = 0;
  input.passed_blocks.reset();
}

bool fill_input(RecordInput& input, std::size_t count) {
  while (input.end - input.begin < count) {
    bool failed = false;
    if (!refill(input, failed)) return !failed;
  }
  return true;
}

namespace {

RecordRead take(RecordInput& input, std::size_t skipped, std::size_t length) {
  const char* start = input.buffer.data() + input.begin + skipped;
  input.begin += skipped + length;
  input.offset += skipped + length;
  ++input.records;
  return {RecordStatus::record, std::string_view(start, length)};
}

// The unread bytes that may be records: those before the trailer once the file's end is known.
std::size_t record_bytes(const RecordInput& input) {
  const std::size_t available = input.end - input.begin;
  return available - std::min(available, input.trailer);
}

// Whether count bytes of records are unread, reading to them and the trailer: end where only
// the trailer is left, partial where the file ends before them.
RecordStatus have(RecordInput& input, std::size_t count) {
  if (!fill_input(input, count + input.trailer)) return RecordStatus::read_failed;
  if (input.end - input.begin == input.trailer) return RecordStatus::end;
  return record_bytes(input) < count ? RecordStatus::partial : RecordStatus::record;
}

std::optional<std::size_t> word_length(const RecordInput& input, DescriptorForm form) {
  return described_length({input.buffer.data() + input.begin, descriptor_word_size}, form);
}

// Past the block descriptor word where the last block is read; the status that ends the
// records otherwise.
RecordStatus enter_block(RecordInput& input, DescriptorForm form) {
  while (input.block_left == 0) {
    if (const RecordStatus word = have(input, descriptor_word_size); word != RecordStatus::record) {
      return word;
    }
    const std::optional<std::size_t> block = word_length(input, form);
    if (!block) return RecordStatus::bad_block_descriptor;
    input.begin += descriptor_word_size;
    input.offset += descriptor_word_size;
    input.block_left = *block;
  }
  return RecordStatus::record;
}

}  // namespace

RecordRead read_fixed_record(RecordInput& input, std::size_t length) {
  const RecordStatus status = have(input, length);
  if (status != RecordStatus::record) return {status, {}};
  return take(input, 0, length);
}

RecordRead read_described_record(RecordInput& input, DescriptorForm form) {
  if (form.blocked) {
    if (const RecordStatus block = enter_block(input, form); block != RecordStatus::record) {
      return {block, {}};
    }
  }
  if (const RecordStatus word = have(input, descriptor_word_size); word != RecordStatus::record) {
    return {word, {}};
  }
  const std::optional<std::size_t> length = word_length(input, form);
  const std::size_t counted = length ? descriptor_word_size + *length : 0;
  if (!length || *length > input.longest || (form.blocked && counted > input.block_left)) {
    return {RecordStatus::bad_descriptor, {}};
  }
  if (const RecordStatus whole = have(input, counted); whole != RecordStatus::record) {
    return {whole, {}};
  }
  if (form.blocked) input.block_left -= counted;
  return take(input, descriptor_word_size, *length);
}

RecordRead read_framed_record(RecordInput& input, RecordFraming framing, std::size_t length,
                              DescriptorForm form) {
  switch (framing) {
    case RecordFraming::fixed_length:
    case RecordFraming::measured:
      return read_fixed_record(input, length);
    case RecordFraming::descriptors:
      return read_described_record(input, form);
    case RecordFraming::lines:
      break;
  }
  return read_record(input);
}

// Looks no further than the longest line can reach.
bool settle_lines(RecordInput& input) {
  input.line_end = '\n';
  if (!fill_input(input, utf8_byte_order_mark.size())) return false;
  const std::string_view unread(input.buffer.data() + input.begin, input.end - input.begin);
  if (unread.starts_with(utf8_byte_order_mark)) {
    input.begin += utf8_byte_order_mark.size();
    input.offset += utf8_byte_order_mark.size();
    input.byte_order_mark = true;
  }
  std::size_t searched = 0;
  for (;;) {
    const char* start = input.buffer.data() + input.begin;
    const std::size_t available = input.end - input.begin;
    if (std::memchr(start + searched, '\n', available - searched) != nullptr) return true;
    searched = available;
    if (available >= input.longest + 2) break;
    bool failed = false;
    if (!refill(input, failed)) {
      if (failed) return false;
      break;
    }
  }
  if (std::memchr(input.buffer.data() + input.begin, '\r', input.end - input.begin) != nullptr) {
    input.line_end = '\r';
  }
  return true;
}

namespace {

// The record of a line of the given length at begin, its line end passed.
RecordRead take_line(RecordInput& input, std::size_t length, std::size_t line_end_length) {
  const char* start = input.buffer.data() + input.begin;
  input.begin += length + line_end_length;
  input.offset += length + line_end_length;
  ++input.records;
  if (line_end_length > 0 && length > 0 && start[length - 1] == '\r' && input.line_end == '\n') {
    --length;
  }
  // Its bytes tell what a record without a line end may be; one that has a line end is a line.
  if (length > input.longest) {
    return {RecordStatus::too_long,
            line_end_length == 0 ? std::string_view(start, length) : std::string_view()};
  }
  return {RecordStatus::record, std::string_view(start, length)};
}

// In a file of carriage returns, a line feed just after one is part of its line end, as where
// such a file goes on in CR LF: the next record does not begin with it. False on a failed read.
bool pass_line_feed(RecordInput& input) {
  if (input.records == 0 && !input.numbered_from_range) return true;
  if (!fill_input(input, 1)) return false;
  if (input.begin < input.end && input.buffer[input.begin] == '\n') {
    ++input.begin;
    ++input.offset;
  }
  return true;
}

}  // namespace

RecordStatus skip_bytes(RecordInput& input, std::uint64_t bytes) {
  while (bytes > 0) {
    if (input.begin == input.end && !fill_input(input, 1)) return RecordStatus::read_failed;
    const std::size_t available = input.end - input.begin;
    if (available == 0) return RecordStatus::partial;
    const auto skipped = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, available));
    input.begin += skipped;
    input.offset += skipped;
    bytes -= skipped;
  }
  return RecordStatus::record;
}

std::optional<std::string_view> peek_bytes(RecordInput& input, std::size_t count) {
  if (!fill_input(input, count + input.trailer)) return std::nullopt;
  return std::string_view(input.buffer.data() + input.begin, std::min(count, record_bytes(input)));
}

RecordStatus pass_lines_before(RecordInput& input, std::uint64_t first) {
  if (input.line_end == unsettled_line_end && !settle_lines(input)) {
    return RecordStatus::read_failed;
  }
  if (input.line_end != '\n') return RecordStatus::record;
  for (;;) {
    // A line feed at an offset below first - 1 ends a line that another line beginning before
    // first follows.
    if (input.offset + 1 >= first) return RecordStatus::record;
    const std::uint64_t before_last = first - 1 - input.offset;
    const std::size_t available = input.end - input.begin;
    const auto searched = static_cast<std::size_t>(std::min<std::uint64_t>(available, before_last));
    const std::string_view bytes(input.buffer.data() + input.begin, searched);
    const std::size_t last = bytes.rfind('\n');
    if (last != std::string_view::npos) {
      input.records += static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
      input.begin += last + 1;
      input.offset += last + 1;
    }
    if (searched < available || (last == std::string_view::npos && available > input.longest)) {
      return RecordStatus::record;  // the rest is framed line by line
    }
    bool failed = false;
    if (!refill(input, failed)) return failed ? RecordStatus::read_failed : RecordStatus::record;
  }
}

RecordRead read_record(RecordInput& input) {
  if (input.line_end != '\n') [[unlikely]] {
    if (input.line_end == unsettled_line_end && !settle_lines(input)) {
      return {RecordStatus::read_failed, {}};
    }
    if (input.line_end == '\r' && !pass_line_feed(input)) return {RecordStatus::read_failed, {}};
  }
  std::size_t searched = 0;  // bytes after begin known to hold no line end
  for (;;) {
    const char* start = input.buffer.data() + input.begin;
    const std::size_t available = input.end - input.begin;
    if (const void* line_end =
            std::memchr(start + searched, input.line_end, available - searched)) {
      return take_line(input, static_cast<std::size_t>(static_cast<const char*>(line_end) - start),
                       1);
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
  bool padding_only = true;
  for (std::size_t k = 0; k < available && padding_only; ++k) padding_only = is_padding(start[k]);
  if (padding_only) {
    input.begin = input.end;
    input.offset += available;
    return {RecordStatus::end, {}};
  }
  return take_line(input, available, 0);
}

}  // namespace zel
