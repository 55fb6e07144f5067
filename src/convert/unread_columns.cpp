#include "convert/unread_columns.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/byte_words.h"
#include "text/key_order.h"

namespace zel::layout {

namespace {

// NUL bytes pad records as blanks do (low-values), so they fill nothing either.
bool is_padding(char c) {
  return c == ' ' || c == '\0';
}

std::string_view without_padding(std::string_view bytes) {
  while (!bytes.empty() && is_padding(bytes.front())) bytes.remove_prefix(1);
  while (!bytes.empty() && is_padding(bytes.back())) bytes.remove_suffix(1);
  return bytes;
}

// Words of blanks are passed whole: a filled gap is mostly filled from its start.
bool holds_more_than_blanks(std::string_view bytes) {
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  for (; end - at >= static_cast<std::ptrdiff_t>(word_bytes) && word_at(at) == all_blanks;
       at += word_bytes) {
  }
  for (; at < end; ++at) {
    if (!is_padding(*at)) return true;
  }
  return false;
}

// The first filled record's, once: out of the way of the records after it.
void keep_first(FilledTally& tally, std::string_view bytes, std::uint64_t number) {
  tally.first_record = number;
  tally.first_bytes.assign(without_padding(bytes).substr(0, most_shown_unread_bytes + 1));
}

void count_filled(FilledTally& tally, std::string_view bytes, std::uint64_t number) {
  if (tally.records++ == 0) keep_first(tally, bytes, number);
}

}  // namespace

std::vector<ByteRange> unread_ranges(const Layout& layout) {
  // A copybook describes every byte: what no field reads there is slack or an item left out on
  // purpose. Variable tables move the fields after them record by record.
  if (layout.form == LayoutForm::copybook || !layout.tables.empty()) return {};
  std::vector<std::uint64_t> firsts;
  firsts.reserve(layout.fields.size());
  for (const Field& field : layout.fields) firsts.push_back(field.first);
  std::vector<ByteRange> gaps;
  std::size_t covered = 0;  // every byte before it is read by some field
  for (const std::size_t k : key_order(firsts)) {
    const Field& field = layout.fields[k];
    if (field.first > covered) gaps.push_back({covered, field.first - covered});
    covered = std::max(covered, field.first + field.length);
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
  if (check.open_end || record.size() <= check.extent) return;
  const std::string_view filled = without_padding(record.substr(check.extent));
  if (filled.empty()) return;
  count_filled(check.filled_past_extent, filled, number);
  check.filled_end = std::max(
      check.filled_end, static_cast<std::size_t>(filled.data() + filled.size() - record.data()));
}

}  // namespace zel::layout
