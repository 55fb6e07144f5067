/*
 * Checks the reading of descriptor words, first one word at a time through described_length, then
 * over runs of records through forms_that_frame. Both tests walk a table of cases. The second
 * compares the whole list of forms, so an extra form that fits fails a case as surely as a missing
 * one.
 */
#include "io/descriptor_words.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zel {
namespace {

using namespace std::string_literals;

// The values stand in the member order of DescriptorForm: order, counts_word, blocked. Swapping
// the two flags in that struct would still compile here, but would change what big and little
// mean.
constexpr DescriptorForm big{ByteOrder::big, true, false};
constexpr DescriptorForm big_exclusive{ByteOrder::big, false, false};
constexpr DescriptorForm little{ByteOrder::little, true, false};
constexpr DescriptorForm little_exclusive{ByteOrder::little, false, false};

DescriptorForm blocked(DescriptorForm form) {
  form.blocked = true;
  return form;
}

TEST(DescribedLength, EachFormReadsItsOwnWord) {
  struct Case {
    std::string word;
    DescriptorForm form;
    std::optional<std::size_t> length;
  };
  // The s suffix keeps the zero bytes, where a plain literal would end at its first one. For big,
  // 00 09 counts 9 bytes, 4 of them the word's own, so 5 follow.
  const std::vector<Case> cases = {
      {"\x00\x09\x00\x00"s, big, 5},
      {"\x00\x09\x00\x00"s, big_exclusive, 9},
      {"\x09\x00\x00\x00"s, little, 5},
      {"\x09\x00\x00\x00"s, little_exclusive, 9},
      {"\x01\x02\x00\x00"s, big, 0x102 - 4},
      {"\x01\x02\x00\x00"s, little, 0x201 - 4},
      {"\xFF\xFF\x00\x00"s, big_exclusive, 0xFFFF},
      // The word alone is an empty record; shorter than the word is no length.
      {"\x00\x04\x00\x00"s, big, 0},
      {"\x00\x03\x00\x00"s, big, std::nullopt},
      {"\x00\x00\x00\x00"s, little, std::nullopt},
      {"\x00\x00\x00\x00"s, little_exclusive, 0},
      // The length in the second half, after two zero bytes; never in both halves.
      {"\x00\x00\x00\x37"s, big_exclusive, 0x37},
      {"\x00\x00\x37\x00"s, little_exclusive, 0x37},
      {"\x00\x00\x01\x02"s, little, 0x201 - 4},
      {"\x00\x09\x00\x01"s, big, std::nullopt},
      {"\x09\x00\x01\x00"s, little, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.word));
    EXPECT_EQ(described_length(c.word, c.form), c.length);
  }
}

// A word of the given length, in either order.
std::string big_word(std::size_t counted) {
  // The braces list four characters, so the string is 4 bytes long, zeros included. Two bytes hold
  // the length, so counted must stay below 65536.
  return {static_cast<char>(counted >> 8), static_cast<char>(counted & 0xFF), '\0', '\0'};
}
std::string little_word(std::size_t counted) {
  return {static_cast<char>(counted & 0xFF), static_cast<char>(counted >> 8), '\0', '\0'};
}

TEST(FormsThatFrame, TheFormThatReadsTheWholeStartIsFound) {
  struct Case {
    std::string what;
    std::string start;
    bool whole;
    std::vector<DescriptorForm> forms;
  };
  const std::string three_records = big_word(7) + "abc" + big_word(7) + "def" + big_word(7) + "ghi";
  // Two blocks of one record each also read as plain records of 7 and 6 bytes, and the blocked
  // form must win. In the record past its block, the block ends at byte 10, but the record's text
  // starts at 8 and needs 3 bytes. A cut is accepted only after a whole record, and only when more
  // data follows.
  const std::vector<Case> cases = {
      {"big words", big_word(7) + "abc" + big_word(6) + "de", true, {big}},
      {"little words", little_word(7) + "abc" + little_word(6) + "de", true, {little}},
      {"little words that do not count themselves",
       little_word(3) + "abc" + little_word(2) + "de",
       true,
       {little_exclusive}},
      {"a block of two big records",
       big_word(17) + big_word(7) + "abc" + big_word(6) + "de",
       true,
       {blocked(big)}},
      {"two blocks of one record each",
       big_word(11) + big_word(7) + "abc" + big_word(10) + big_word(6) + "de",
       true,
       {blocked(big)}},
      {"a record past its block", big_word(10) + big_word(7) + "abc", true, {}},
      {"cut off in the third record", three_records + big_word(9) + "d", false, {big}},
      {"but not at the end of the data", three_records + big_word(9) + "d", true, {}},
      {"cut off in the first record tells nothing", big_word(9) + "ab", false, {}},
      {"no words at all", "HDR1 plain text, no words", true, {}},
      {"empty", "", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(forms_that_frame(c.start, c.whole), c.forms);
  }
}

}  // namespace
}  // namespace zel
