// Reading a file record by record, where a record is a whole line: the bytes before its line
// feed, without one carriage return before it, or before its carriage return in a file whose
// lines end in carriage returns alone. A record is never cut; one longer than the reader's
// bound is reported instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "io/descriptor_words.h"
#include "platform/platform.h"

namespace zel {

// Bytes asked of the system at a time.
inline constexpr std::size_t record_read_size = 64 * 1024;

inline constexpr char unsettled_line_end = '\0';

struct RecordInput {
  platform::Handle handle = platform::no_handle;
  std::span<char> buffer;  // room for the longest record, its line end and one read more
  std::size_t longest = 0;
  std::size_t begin = 0;  // unread bytes are buffer[begin, end)
  std::size_t end = 0;
  bool system_at_end = false;
  std::uint64_t records = 0;  // records read so far; the number of the last one
  std::uint64_t offset = 0;   // of buffer[begin] in the file
  // Settled by the first line read: how lines end, and whether a byte-order mark came first.
  // The line end is a line feed, or a carriage return where the file has no line feeds; none
  // before then.
  char line_end = unsettled_line_end;
  bool byte_order_mark = false;
  std::size_t trailer = 0;     // bytes at the end of the file that are no record
  std::size_t block_left = 0;  // bytes of the block of described records not yet read
  // A file that can seek: a range of it is entered without reading what comes before.
  bool can_seek = false;
  // Entered so, records counts from the range's first record, or the first of its block, at
  // counted_from. The records before are records_before: known at once for records of one
  // length, and otherwise counted from records_from only where a number is told: by their
  // line ends, or framed as passed_blocks says where blocks of described records were passed.
  bool numbered_from_range = false;
  std::optional<std::uint64_t> records_before;
  std::uint64_t records_from = 0;
  std::uint64_t counted_from = 0;
  std::optional<DescriptorForm> passed_blocks;
};

// The most bytes of a file trailer: the buffer keeps them unread behind the longest record.
inline constexpr std::size_t most_trailer_bytes = 32 * 1024;

// How records follow each other in a file.
enum class RecordFraming {
  lines,         // each ends with a line feed
  fixed_length,  // each has the same number of bytes, with nothing between them
  descriptors,   // each follows a 4-byte descriptor word that gives its length
  measured,      // each as long as its first bytes say, read as one of that fixed length
};

// The part of a file whose records are read: those whose first byte lies in [first, end). A
// record's first byte is that of its descriptor word where it has one, of the block's word
// for the first record of a block, and that of its own bytes otherwise.
struct FileRange {
  std::uint64_t first = 0;
  std::uint64_t end = std::numeric_limits<std::uint64_t>::max();
  bool operator==(const FileRange&) const = default;
};

// The buffer size a reader of records up to longest bytes needs.
constexpr std::size_t record_buffer_size(std::size_t longest) {
  return longest + 2 + record_read_size;
}

// The buffer of a reader, left unfilled: its pages take memory only as records reach them, so a
// file of short records needs little more than the read size.
class RecordBuffer {
 public:
  // new[] leaves the bytes unfilled, as make_unique would not; not every library has
  // make_unique_for_overwrite yet.
  explicit RecordBuffer(std::size_t longest)
      : size_(record_buffer_size(longest)), bytes_(new char[size_]) {}
  std::span<char> bytes() { return {bytes_.get(), size_}; }

 private:
  std::size_t size_;
  std::unique_ptr<char[]> bytes_;
};

void attach_records(RecordInput& input, platform::Handle handle, std::span<char> buffer,
                    std::size_t longest);

enum class RecordStatus {
  record,  // text holds the record
  end,     // no more records; a last line of only NUL or Ctrl-Z bytes is padding, not one
  // The record passes the longest; records counts it. Where no line feed ends it, text holds
  // its start.
  too_long,
  read_failed,
  partial,               // the file ends within a record, which starts at offset
  bad_descriptor,        // a descriptor word at offset that gives no length a record can have
  bad_block_descriptor,  // the same for the block descriptor word at offset
};

struct RecordRead {
  RecordStatus status = RecordStatus::end;
  std::string_view text;  // valid until the next read
};

// The next line. The start of the file settles how lines end: where the bytes read before the
// first line, at least longest + 2 of them or the whole file, hold no line feed but a carriage
// return, each line ends in a carriage return. A UTF-8 byte-order mark before the first line
// is not data. In a file of line feeds, a carriage return just before the end of the file is
// data: only a line feed makes it part of a line end.
RecordRead read_record(RecordInput& input);

// The next record of exactly length bytes (at most the reader's longest).
RecordRead read_fixed_record(RecordInput& input, std::size_t length);

// The next record after its descriptor word of the form, and the block's word before it where
// a block begins.
RecordRead read_described_record(RecordInput& input, DescriptorForm form = {});

// The next record as the framing has it; length for fixed-length records.
RecordRead read_framed_record(RecordInput& input, RecordFraming framing, std::size_t length,
                              DescriptorForm form = {});

// Reads past the first bytes of the file, a header that holds no records: partial where the
// file ends first.
RecordStatus skip_bytes(RecordInput& input, std::uint64_t bytes);

// Whether the record read last is one of the file's first count records.
inline bool is_among_first(const RecordInput& input, std::uint64_t count) {
  if (!input.numbered_from_range) [[likely]]
    return input.records <= count;
  // A range is entered past uncounted lines only where they lie past the first count.
  return input.records_before && *input.records_before + input.records <= count;
}

// At least count unread bytes, unless the file ends first; false on a failed read.
bool fill_input(RecordInput& input, std::size_t count);

// Settles how the file's lines end and passes a byte-order mark, as the first line read does;
// false on a failed read.
bool settle_lines(RecordInput& input);

// Passes the lines of a file of line feeds that another line beginning before the offset first
// follows, counting them as records, without framing them one by one: what they hold is not
// checked. The line end is settled first; a file of carriage returns is left to be read line by
// line.
RecordStatus pass_lines_before(RecordInput& input, std::uint64_t first);

// Up to count of the unread bytes, read ahead without taking them; fewer where the file ends
// first (its trailer not counted). Nothing on a failed read.
std::optional<std::string_view> peek_bytes(RecordInput& input, std::size_t count);

}  // namespace zel
