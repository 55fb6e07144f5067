/*
 * Tests which bytes a layout leaves unread and how records that hold something there are tallied.
 * Layouts are made of bare byte ranges and their gaps compared as short text. The tally tests skip
 * the layout: they start a check from gaps and an extent, feed it records in order, then read its
 * counts.
 */
#include "convert/unread_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace zel::layout {
namespace {

// The fields get a place and a length only. The extent is the furthest end of any field, so their
// order does not matter: {7, 1} then {0, 3} gives 8.
Layout layout_of(const std::vector<ByteRange>& fields) {
  Layout layout;
  for (const ByteRange& range : fields) {
    Field field;
    field.first = range.first;
    field.length = range.length;
    layout.fields.push_back(field);
    layout.extent = std::max(layout.extent, range.first + range.length);
  }
  return layout;
}

// The gaps as "first+length", from 0.
std::string shown(const std::vector<ByteRange>& gaps) {
  std::string text;
  for (const ByteRange& gap : gaps) {
    if (!text.empty()) text += " ";
    text += std::to_string(gap.first) + "+" + std::to_string(gap.length);
  }
  return text;
}

TEST(UnreadColumns, GapsAreTheColumnsNoFieldCovers) {
  struct Case {
    std::string_view what;
    std::vector<ByteRange> fields;
    std::string_view gaps;
  };
  // In the nested case the field at 2 ends at 5, before the one around it ends at 10. The gap must
  // start from the furthest end so far, 10+2, not from the last field's, 5+7.
  const std::vector<Case> cases = {
      {"fields that touch", {{0, 3}, {3, 2}}, ""},
      {"a gap before the first field and between two", {{2, 3}, {7, 1}}, "0+2 5+2"},
      {"fields out of order", {{7, 1}, {0, 3}}, "3+4"},
      {"a field inside another hides nothing", {{0, 10}, {2, 3}, {12, 1}}, "10+2"},
      {"overlapping fields", {{0, 4}, {2, 4}, {8, 1}}, "6+2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shown(unread_ranges(layout_of(c.fields))), c.gaps);
  }
}

TEST(UnreadColumns, CountsRecordsWithMoreThanBlanksInAGap) {
  // A gap of 20 bytes: bytes 2-21; the layout reads through byte 24.
  UnreadCheck check = start_unread_check({{2, 20}}, 24);
  const std::vector<std::string_view> records = {
      "ab                    cd",    // blank
      "ab                   xcd",    // the gap's last byte, after two whole words
      "ab         y          cd",    // inside a word
      "ab  ",                        // ends within the gap, blank
      "ab   z",                      // ends within the gap, filled
      "ab                    cd  ",  // blanks past the layout
  };
  for (std::size_t k = 0; k < records.size(); ++k) check_unread(check, records[k], k + 1);
  // Records 2, 3 and 5 count. Record 5 ends inside the gap, so only the bytes it has are looked
  // at.
  EXPECT_EQ(check.filled_gaps[0].records, 3U);
  EXPECT_EQ(check.filled_gaps[0].first_record, 2U);
  EXPECT_EQ(check.filled_gaps[0].first_bytes, "x");
  EXPECT_EQ(check.filled_past_extent.records, 0U);
}

TEST(UnreadColumns, CountsRecordsThatGoOnPastTheLayout) {
  UnreadCheck check = start_unread_check({}, 4);
  const std::vector<std::string_view> records = {"abcd", "abcd  x y  ", "abc",
                                                 "abcd"
                                                 "12345678901"};
  for (std::size_t k = 0; k < records.size(); ++k) check_unread(check, records[k], k + 1);
  EXPECT_EQ(check.filled_past_extent.records, 2U);
  EXPECT_EQ(check.filled_past_extent.first_record, 2U);
  EXPECT_EQ(check.filled_past_extent.first_bytes, "x y");
  // The end is the furthest of all records, 4 + 11 bytes in the fourth, while the bytes shown stay
  // those of the second.
  EXPECT_EQ(check.filled_end, 15U);
}

}  // namespace
}  // namespace zel::layout
