#include "convert/unread_columns.h"

#include <algorithm>

#include "convert/byte_words.h"

namespace zel {

namespace {

void count_filled(FilledTally& tally, std::string_view filled, std::uint64_t number) {
  if (tally.records == 0) {
    tally.first_record = number;
    tally.first_bytes.assign(filled.substr(0, most_shown_unread_bytes + 1));
  }
  ++tally.records;
}

}  // namespace

std::vector<ByteRange> unread_ranges(const Layout& layout) {
  std::vector<ByteRange> read;
  read.reserve(layout.fields.size());
  for (const Field& field : layout.fields) read.push_back({field.first, field.length});
  std::sort(read.begin(), read.end(),
            [](const ByteRange& a, const ByteRange& b) { return a.first < b.first; });
  std::vector<ByteRange> gaps;
  std::size_t covered = 0;  // every byte before it is read by some field
  for (const ByteRange& range : read) {
    if (range.first > covered) gaps.push_back({covered, range.first - covered});
    covered = std::max(covered, range.first + range.length);
  }
  return gaps;
}

UnreadCheck start_unread_check(std::vector<ByteRange> gaps, std::size_t extent) {
  UnreadCheck check;
  check.filled_gaps.resize(gaps.size());
  check.gaps = std::move(gaps);
  check.extent = extent;
  return check;
}

void check_unread(UnreadCheck& check, std::string_view record, std::uint64_t number) {
  for (std::size_t k = 0; k < check.gaps.size(); ++k) {
    const ByteRange gap = check.gaps[k];
    if (gap.first >= record.size()) break;
    const std::string_view filled = without_blanks(record.substr(gap.first, gap.length));
    if (!filled.empty()) count_filled(check.filled_gaps[k], filled, number);
  }
  if (record.size() <= check.extent) return;
  const std::string_view filled = without_blanks(record.substr(check.extent));
  if (filled.empty()) return;
  count_filled(check.filled_past_extent, filled, number);
  check.filled_end = std::max(
      check.filled_end, static_cast<std::size_t>(filled.data() + filled.size() - record.data()));
}

}  // namespace zel
