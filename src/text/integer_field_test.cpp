/*
 * Checks both directions of the field conversion with tables of cases. The read table covers
 * signs, based numbers, separators and malformed fields; the write table gives each value its
 * expected text in both column widths. Each loop traces its case, so a failure names the input.
 */
#include "text/integer_field.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zel {
namespace {

struct ReadCase {
  std::string_view field;  // exactly three columns
  std::optional<std::int32_t> value;
};

using namespace std::string_view_literals;

constexpr std::optional<std::int32_t> failure = std::nullopt;

// The NUL case needs the sv suffix, as a view made from a plain literal would end at the NUL; an
// octal escape takes three digits at most, so the 2 after \000 is a character of its own.
TEST(FieldRead, EveryFormOfThreeColumns) {
  const ReadCase cases[] = {
      {"  0", 0},
      {"   ", 0},
      {" 12", 12},
      {"12 ", 12},
      {"1 2", 12},
      {"007", 7},
      {"-5 ", -5},
      {" -5", -5},
      {"- 5", -5},
      {"+7 ", 7},
      {"999", 999},
      {"  -", 0},
      {"+  ", 0},
      {"-0 ", 0},
      {"0-5", -5},  // the leading zero is skipped before the sign is seen
      {"5-1", failure},
      {"1,5", 1},
      {",12", 0},
      {"1.0", failure},
      {"abc", failure},
      {"#G ", failure},
      {"1#1", failure},
      {"3#3", failure},
      {"#FF", 255},
      {"#1f", 31},
      {"2#1", 1},
      {"9#8", 8},
      {"10#", 0},
      {"#  ", 0},
      {"-#F", -15},
      {"***", failure},
      {"\t7\t", 7},
      // Ends of the number text that stop short of the third column.
      {"1\0002"sv, 1},  // 1, NUL, 2
      {"1\r5", 1},
      {"1\n5", 1},
      {"\x80  ", failure},
  };
  for (const ReadCase& c : cases) {
    // The span's extent is fixed, so its count must equal three; a literal of another length has
    // to stop the test before the span is built.
    ASSERT_EQ(c.field.size(), number_field_width);
    const std::span<const char, number_field_width> field(c.field.data(), number_field_width);
    SCOPED_TRACE(testing::PrintToString(std::string(c.field)));
    EXPECT_EQ(read_field(field), c.value);
  }
}

struct WriteCase {
  std::int32_t value;
  std::string_view in_three;
  std::string_view in_seven;
};

// The sign takes a column: -99 fits three and -100 does not, -999999 fits seven and -1000000 does
// not.
TEST(FieldWrite, RightJustifiedOrAsterisks) {
  const WriteCase cases[] = {
      {0, "  0", "      0"},
      {5, "  5", "      5"},
      {-5, " -5", "     -5"},
      {42, " 42", "     42"},
      {999, "999", "    999"},
      {1000, "***", "   1000"},
      {-99, "-99", "    -99"},
      {-100, "***", "   -100"},
      {1234567, "***", "1234567"},
      {12345678, "***", "*******"},
      {-999999, "***", "-999999"},
      {-1000000, "***", "*******"},
      {std::numeric_limits<std::int32_t>::max(), "***", "*******"},
      {std::numeric_limits<std::int32_t>::min(), "***", "*******"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.value);
    // Garbage first: every column must be written.
    std::array<char, 3> three;
    three.fill('x');
    write_field(c.value, three);
    EXPECT_EQ(std::string_view(three.data(), three.size()), c.in_three);
    std::array<char, counter_text_width> seven;
    seven.fill('x');
    write_field(c.value, seven);
    EXPECT_EQ(std::string_view(seven.data(), seven.size()), c.in_seven);
  }
}

}  // namespace
}  // namespace zel
