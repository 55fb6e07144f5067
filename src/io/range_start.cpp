#include "io/range_start.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace zel {

namespace {

// The reader's bytes dropped, so that the next read takes the file's from offset on.
bool read_from(RecordInput& input, std::uint64_t offset) {
  if (!platform::seek_to(input.handle, offset)) return false;
  input.begin = 0;
  input.end = 0;
  input.system_at_end = false;
  input.offset = offset;
  input.block_left = 0;
  return true;
}

// Back to the first line, as it was before the range was looked for: it is read from there.
RangeEntry read_from_start(RecordInput& input, std::uint64_t records_from) {
  if (!read_from(input, records_from)) return RangeEntry::read_failed;
  input.records = 0;
  input.line_end = unsettled_line_end;
  input.byte_order_mark = false;
  return RangeEntry::read_on;
}

void number_from_here(RecordInput& input, std::uint64_t records_from,
                      std::optional<std::uint64_t> before) {
  input.numbered_from_range = true;
  input.records = 0;
  input.records_before = before;
  input.records_from = records_from;
  input.counted_from = input.offset;
}

}  // namespace

namespace {

// Passes count line ends, whatever the lines between hold: record where they are passed, end
// where the file ends first.
RecordStatus pass_line_ends(RecordInput& input, std::uint64_t count) {
  while (count > 0) {
    const char* unread = input.buffer.data() + input.begin;
    const std::size_t available = input.end - input.begin;
    if (const void* line_end = std::memchr(unread, input.line_end, available)) {
      const auto passed = static_cast<std::size_t>(static_cast<const char*>(line_end) - unread) + 1;
      input.begin += passed;
      input.offset += passed;
      --count;
      continue;
    }
    input.begin = input.end;
    input.offset += available;
    if (!fill_input(input, 1)) return RecordStatus::read_failed;
    if (input.begin == input.end) return RecordStatus::end;
  }
  return RecordStatus::record;
}

}  // namespace

RangeEntry enter_line_range(RecordInput& input, std::uint64_t first, std::uint64_t skipped_lines) {
  const std::uint64_t records_from = input.offset;
  if (!settle_lines(input)) return RangeEntry::read_failed;
  if (input.offset >= first) return RangeEntry::read_on;
  // A range that begins among the skipped lines reads from the start, its lines numbered from
  // it; one past them numbers its own lines, none of which is skipped.
  if (skipped_lines > 0) {
    const RecordStatus passed = pass_line_ends(input, skipped_lines);
    if (passed == RecordStatus::read_failed) return RangeEntry::read_failed;
    if (passed == RecordStatus::end || input.offset >= first) {
      return read_from_start(input, records_from);
    }
  }
  // A line that the end of the file cuts, or one too long, begun before first, is told by
  // the range it begins in; the lines after it are this range's.
  if (!read_from(input, first - 1) || pass_line_ends(input, 1) == RecordStatus::read_failed) {
    return RangeEntry::read_failed;
  }
  number_from_here(input, records_from, std::nullopt);
  return RangeEntry::sought;
}

RangeEntry enter_fixed_range(RecordInput& input, std::uint64_t first, std::size_t length) {
  const std::uint64_t records_from = input.offset;
  if (length == 0 || first <= records_from) return RangeEntry::read_on;
  const std::uint64_t before = (first - records_from + length - 1) / length;
  if (!read_from(input, records_from + before * length)) return RangeEntry::read_failed;
  number_from_here(input, records_from, before);
  return RangeEntry::sought;
}

RangeEntry enter_block_range(RecordInput& input, std::uint64_t first, DescriptorForm form) {
  const std::uint64_t records_from = input.offset;
  std::uint64_t block = records_from;
  // Two calls a block, against reading and framing all its records: a block's first record
  // begins at its word, so a block that ends by first holds none of the range's.
  for (;;) {
    std::array<char, descriptor_word_size> word{};
    if (!platform::seek_to(input.handle, block)) return RangeEntry::read_failed;
    std::size_t read = 0;
    while (read < word.size()) {
      const platform::ReadResult result =
          platform::read_bytes(input.handle, std::span(word).subspan(read));
      if (!result.ok) return RangeEntry::read_failed;
      if (result.count == 0) break;
      read += result.count;
    }
    // The end of the file, a word cut by it, or one that gives no length: read from here.
    if (read < word.size()) break;
    const std::optional<std::size_t> length =
        described_length(std::string_view(word.data(), word.size()), form);
    if (!length || block + descriptor_word_size + *length > first) break;
    block += descriptor_word_size + *length;
  }
  if (!read_from(input, block)) return RangeEntry::read_failed;
  if (block == records_from) return RangeEntry::read_on;
  number_from_here(input, records_from, std::nullopt);
  input.passed_blocks = form;
  return RangeEntry::sought;
}

namespace {

// The records of passed blocks, framed by a reader of their own from records_from.
std::optional<std::uint64_t> described_before(const RecordInput& input, DescriptorForm form) {
  if (!platform::seek_to(input.handle, input.records_from)) return std::nullopt;
  RecordBuffer buffer(input.longest);
  RecordInput counter;
  attach_records(counter, input.handle, buffer.bytes(), input.longest);
  counter.offset = input.records_from;
  while (counter.offset < input.counted_from) {
    if (read_described_record(counter, form).status != RecordStatus::record) return std::nullopt;
  }
  return counter.records;
}

}  // namespace

std::optional<std::uint64_t> records_before(RecordInput& input) {
  if (input.records_before) return input.records_before;
  if (input.passed_blocks) {
    input.records_before = described_before(input, *input.passed_blocks);
    return input.records_before;
  }
  if (!platform::seek_to(input.handle, input.records_from)) return std::nullopt;
  // Every line before the range's first ends in the line end, its last one just before it.
  std::vector<char> chunk(record_read_size);
  std::uint64_t left = input.counted_from - input.records_from;
  std::uint64_t lines = 0;
  while (left > 0) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
    const platform::ReadResult read = platform::read_bytes(input.handle, {chunk.data(), wanted});
    if (!read.ok || read.count == 0) return std::nullopt;
    const std::string_view bytes(chunk.data(), read.count);
    lines += static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), input.line_end));
    left -= read.count;
  }
  input.records_before = lines;
  return lines;
}

}  // namespace zel
