/*
 * Checks the two steps that let fields be read by character: telling whether a text has a byte
 * above ASCII, and mapping a record's columns to byte offsets. The field cases map a record first
 * and then cut a field out of it through the map, with letters of several bytes, invalid bytes and
 * records that end early. The length cases use a map too small for some of the records.
 */
#include "convert/record_columns.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zel::layout {
namespace {

TEST(RecordColumns, AnyByteAboveAsciiIsFoundWhereverItStands) {
  // At 37 bytes the first block of four words covers bytes 0 to 31 and the overlapping last one 5
  // to 36, so 0 is seen only by the former, 32 and 36 only by the latter.
  const std::string ascii(37, 'a');
  EXPECT_FALSE(has_upper_byte(ascii));
  EXPECT_FALSE(has_upper_byte(""));
  // In a whole word, in the bytes after the last, and as the last byte of either.
  for (const std::size_t at : {0U, 7U, 8U, 31U, 32U, 36U}) {
    std::string text = ascii;
    text[at] = '\x80';
    EXPECT_TRUE(has_upper_byte(text)) << at;
  }
}

// Each field "first+length" of a layout read from a record whose columns are characters.
struct FieldCase {
  std::string_view what;
  std::string_view record;
  std::size_t first;
  std::size_t length;
  std::string_view bytes;
};

TEST(RecordColumns, FieldsAreCutAtCharacters) {
  const std::vector<FieldCase> cases = {
      {"after a letter of two bytes",
       "a\xC3\xA9"
       "bc",
       2, 2, "bc"},
      {"a letter of three bytes within",
       "a\xE2\x82\xAC"
       "b",
       1, 2,
       "\xE2\x82\xAC"
       "b"},
      {"a letter of four bytes", "\xF0\x9F\x98\x80x", 1, 1, "x"},
      {"an invalid byte is one column",
       "\xE9"
       "ab",
       1, 1, "a"},
      {"a cut sequence is one column a byte",
       "\xE2\x82"
       "ab",
       2, 1, "a"},
      {"a record ending within the field",
       "\xC3\xA9"
       "ab",
       2, 5, "b"},
      {"a record ending before it",
       "\xC3\xA9"
       "a",
       2, 1, ""},
  };
  for (const FieldCase& c : cases) {
    // Nine entries map at most eight columns, the last entry being where they end.
    std::array<std::uint32_t, 9> room{};
    const CharacterColumns columns = map_columns(c.record, room);
    WrittenField field;
    field.first = c.first;
    field.length = c.length;
    EXPECT_EQ(columns.field(field, c.record), c.bytes) << c.what;
  }
}

TEST(RecordColumns, LengthIsExactUpToTheLayoutsEndAndOneMorePastIt) {
  std::array<std::uint32_t, 4> room{};  // a layout through column 3
  for (const auto& [record, length] :
       std::vector<std::pair<std::string_view, std::size_t>>{{"\xC3\xA9", 1},
                                                             {"\xC3\xA9"
                                                              "ab",
                                                              3},
                                                             {"\xC3\xA9"
                                                              "abcd",
                                                              4},
                                                             {"\xC3\xA9"
                                                              "ab\xC3\xA9",
                                                              4}}) {
    // With "\xC3\xA9" and "abcd" the map stops after three columns at byte 4 of 6, so the length
    // told is 3 + 1.
    EXPECT_EQ(columns_read(map_columns(record, room), record), length) << record;
  }
  EXPECT_EQ(count_characters("\xC3\xA9\xE9"
                             "a\xF0\x9F\x98\x80"),
            4U);
}

}  // namespace
}  // namespace zel::layout
