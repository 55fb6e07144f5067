// Columns that no field reads but that hold something: a layout one column off cuts 99999 to
// 9999, and a field left out of it is never written, with no value reading as bad. The check
// is given the byte ranges to look at, whatever maps the layout's columns to bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layout/layout.h"

namespace zel::layout {

struct ByteRange {
  std::size_t first = 0;
  std::size_t length = 0;
};

// Enough of the first filled record's bytes to recognise what the layout misses.
inline constexpr std::size_t most_shown_unread_bytes = 40;

// The records whose bytes in a range are not all blanks.
struct FilledTally {
  std::uint64_t records = 0;
  std::uint64_t first_record = 0;
  std::string first_bytes;  // the first such record's, trimmed, one more than are shown at most
};

struct UnreadCheck {
  std::vector<ByteRange> gaps;           // in order, before extent
  std::size_t extent = 0;                // past it a record is longer than the layout reads
  std::vector<FilledTally> filled_gaps;  // by gap
  FilledTally filled_past_extent;
  std::size_t filled_end = 0;  // the furthest byte past extent that is not a blank, plus one
  bool open_end = false;       // the last field reads to the record's end: nothing is past it
};

// The ranges below the layout's extent that no field reads, a skipped one included.
std::vector<ByteRange> unread_ranges(const Layout& layout);

UnreadCheck start_unread_check(std::vector<ByteRange> gaps, std::size_t extent);

// Counts the record where one of its gaps, or its bytes past the extent, are not all blanks.
void check_unread(UnreadCheck& check, std::string_view record, std::uint64_t number);

}  // namespace zel::layout
