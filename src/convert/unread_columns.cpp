#include "convert/unread_columns.h"

#include <algorithm>
#include <cstddef>

#include "convert/byte_words.h"

namespace zel {

namespace {

// Stops at the first word that is not all blanks: a filled gap is mostly filled from its start.
bool holds_more_than_blanks(std::string_view bytes) {
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  for (; end - at >= static_cast<std::ptrdiff_t>(word_bytes); at += word_bytes) {
    if (word_at(at) != all_blanks) return true;
  }
  for (; at < end; ++at) {
    if (*at != ' ') return true;
  }
  return false;
}

// The first filled record's, once: out of the way of the records after it.
void keep_first(FilledTally& tally, std::string_view bytes, std::uint64_t number) {
  tally.first_record = number;
  tally.first_bytes.assign(without_blanks(bytes).substr(0, most_shown_unread_bytes + 1));
}

void count_filled(FilledTally& tally, std::string_view bytes, std::uint64_t number) {
  if (tally.records++ == 0) keep_first(tally, bytes, number);
}

}  // namespace

std::vector<ByteRange> unread_ranges(const Layout& layout) {
  // A copybook describes every byte: what no field reads there is slack or an item left out on
  // purpose. Variable tables move the fields after them record by record.
  if (layout.form == LayoutForm::copybook || !layout.tables.empty()) return {};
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
  FilledTally* tally = check.filled_gaps.data();
  for (const ByteRange& gap : check.gaps) {
    if (gap.first >= record.size()) break;
    const std::string_view bytes(record.data() + gap.first,
                                 std::min(gap.length, record.size() - gap.first));
    if (holds_more_than_blanks(bytes)) count_filled(*tally, bytes, number);
    ++tally;
  }
  if (record.size() <= check.extent) return;
  const std::string_view filled = without_blanks(record.substr(check.extent));
  if (filled.empty()) return;
  count_filled(check.filled_past_extent, filled, number);
  check.filled_end = std::max(
      check.filled_end, static_cast<std::size_t>(filled.data() + filled.size() - record.data()));
}

}  // namespace zel
