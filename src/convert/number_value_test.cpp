/*
 * Two tables drive the number functions: one sends each text through write_number by way of the
 * helper written, the other calls plain_number directly. A row pairs an input with the exact text
 * expected, or with nothing where the input must be refused. Each call gets a heap buffer of its
 * own, sized by the header's promise, so that no row can borrow room from another. The functions
 * are tested apart: plain_number leaves the blank in "+ 999" alone, while write_number is what
 * refuses "1 2".
 */
#include "convert/number_value.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace zel::layout {
namespace {

// The rows are brace lists without field names, so the order of the fields is part of the table: a
// field moved or put between others changes what the rows say.
struct NumberCase {
  std::string text;
  unsigned decimals;
  // Where false, a point makes the text no number at all rather than being skipped: "12.5" then
  // gives nothing.
  bool point_allowed;
  std::optional<std::string> written;  // nothing: not a number
};

// The number as written into exactly the room the header promises, so a write past it is an
// overflow the address sanitizer reports.
std::optional<std::string> written(const NumberCase& c) {
  // For "5-" with 2 decimals this is 2 + 2 + 3 = 7 bytes, of which "-0.05" takes 5.
  std::vector<char> out(c.text.size() + c.decimals + 3);
  char* end = write_number(c.text, c.decimals, c.point_allowed, out.data());
  // Tested before end is used: a null end would make no valid range with out.data() for the string
  // below.
  if (end == nullptr) return std::nullopt;
  // The fatal ASSERT forms return void, so they would not compile in a function that returns a
  // value.
  EXPECT_GE(end, out.data());
  EXPECT_LE(end, out.data() + out.size());
  // A copy, as the buffer is gone once this returns.
  return std::string(out.data(), end);
}

TEST(WriteNumber, Table) {
  const std::string thirty_places = "0.000000000000000000000000000001";
  // A minus stays only where some digit is not zero: "-00" with 2 decimals gives 0.00, "-0.01"
  // keeps its sign. Zeros written after a point are kept, as in 12.50, but a point with nothing
  // after it is dropped: "3." gives 3.
  const std::vector<NumberCase> cases = {
      // Whole numbers.
      {"0", 0, false, "0"},
      {"7", 0, false, "7"},
      {"007", 0, false, "7"},
      {"000", 0, false, "0"},
      {"+7", 0, false, "7"},
      {"-7", 0, false, "-7"},
      {"7-", 0, false, "-7"},
      {"7+", 0, false, "7"},
      {"-000", 0, false, "0"},
      {"000-", 0, false, "0"},
      {"-   12", 0, false, "-12"},
      {"12   -", 0, false, "-12"},
      {"123456789012345678901234567890123456789", 0, false,
       "123456789012345678901234567890123456789"},
      // Implied places.
      {"000028523", 2, false, "285.23"},
      {"000028523-", 2, false, "-285.23"},
      {"+000028523", 2, true, "285.23"},
      {"12345", 2, false, "123.45"},
      {"5", 2, false, "0.05"},
      {"5-", 2, false, "-0.05"},
      {"05", 2, false, "0.05"},
      {"123", 3, false, "0.123"},
      {"000000000", 2, false, "0.00"},
      {"-00", 2, false, "0.00"},
      {"1", 30, false, thirty_places},
      {"-1", 30, true, "-" + thirty_places},
      // A point as written, whatever the implied places.
      {"12.50", 0, true, "12.50"},
      {"0000012.50", 0, true, "12.50"},
      {"12.5", 2, true, "12.5"},
      {"-12.5", 2, true, "-12.5"},
      {"285.23-", 0, true, "-285.23"},
      {"+.5", 0, true, "0.5"},
      {"-.5", 0, true, "-0.5"},
      {".5", 3, true, "0.5"},
      {"3.", 0, true, "3"},
      {"-   3.", 0, true, "-3"},
      {"00.00", 0, true, "0.00"},
      {"-0.00", 0, true, "0.00"},
      {"0.00-", 0, true, "0.00"},
      {"-0.01", 0, true, "-0.01"},
      // Not numbers.
      {"12.5", 0, false, std::nullopt},
      {".", 0, true, std::nullopt},
      {"-", 0, true, std::nullopt},
      {"+", 2, true, std::nullopt},
      {"-.", 0, true, std::nullopt},
      {"++", 0, true, std::nullopt},
      {"--5", 0, true, std::nullopt},
      {"-5-", 0, true, std::nullopt},
      {"+5-", 0, true, std::nullopt},
      {"5+5", 0, true, std::nullopt},
      {"1 2", 0, true, std::nullopt},
      {"1..2", 0, true, std::nullopt},
      {"1.2.3", 0, true, std::nullopt},
      {",0", 0, true, std::nullopt},
      {"1,000", 0, true, std::nullopt},
      {"1e5", 0, true, std::nullopt},
      {"0x10", 0, true, std::nullopt},
      {"١٢", 0, true, std::nullopt},
      {"12a", 2, true, std::nullopt},
      {"a", 0, false, std::nullopt},
  };
  for (const NumberCase& c : cases) {
    // Comparing the optionals fails a row both where a number is refused and where a refusal was
    // due. All rows share this line, so the message has to name the input.
    EXPECT_EQ(written(c), c.written)
        << '"' << c.text << "\" decimals " << c.decimals << (c.point_allowed ? "" : ", no point");
  }
}

// Group marks only where a group of three digits ends, before the decimal mark: a value of
// the other style, or one whose marks are wrong, is never read as a wrong number.
TEST(PlainNumber, GroupMarksAndDecimalComma) {
  // Marks may be left out altogether, but not in part: "1234.56" passes as grouped, while
  // "1234,567" fails for the four digits before its mark. With a decimal comma the point is a
  // group mark, so "1.5" must be refused: dropping the point would give 15.
  const std::vector<std::tuple<std::string, NumberStyle, std::optional<std::string>>> cases = {
      {"2,334.0", NumberStyle::grouped, "2334.0"},
      {"1,234,567", NumberStyle::grouped, "1234567"},
      {"-1,234.5", NumberStyle::grouped, "-1234.5"},
      {"1,234-", NumberStyle::grouped, "1234-"},
      {"1234.56", NumberStyle::grouped, "1234.56"},
      {"+ 999", NumberStyle::grouped, "+ 999"},
      {"1.234,56", NumberStyle::decimal_comma, "1234.56"},
      {"1234,56", NumberStyle::decimal_comma, "1234.56"},
      {"12.345.678", NumberStyle::decimal_comma, "12345678"},
      {"-0,5", NumberStyle::decimal_comma, "-0.5"},
      // The other style.
      {"1.234,56", NumberStyle::grouped, std::nullopt},
      {"1,234.56", NumberStyle::decimal_comma, std::nullopt},
      {"1.5", NumberStyle::decimal_comma, std::nullopt},
      {"1,5", NumberStyle::grouped, std::nullopt},
      // Groups that are not of three, or a mark out of place.
      {"1,23", NumberStyle::grouped, std::nullopt},
      {"1,2345", NumberStyle::grouped, std::nullopt},
      {"1234,567", NumberStyle::grouped, std::nullopt},
      {"1,00,000", NumberStyle::grouped, std::nullopt},
      {",123", NumberStyle::grouped, std::nullopt},
      {"123,", NumberStyle::grouped, std::nullopt},
      {"1,,234", NumberStyle::grouped, std::nullopt},
      {"1, 234", NumberStyle::grouped, std::nullopt},
      {"-,123", NumberStyle::grouped, std::nullopt},
      {"1.234.5", NumberStyle::decimal_comma, std::nullopt},
      {"0,123.456", NumberStyle::decimal_comma, std::nullopt},
  };
  for (const auto& [text, style, expected] : cases) {
    // The trace gives the text without its style, and "1.234,56" stands in the table under both:
    // the expected value tells the two apart.
    SCOPED_TRACE(text);
    // No room to spare is needed, since marks are only dropped or replaced one for one: "2,334.0"
    // shrinks from 7 bytes to 6.
    std::vector<char> room(text.size());
    const std::optional<std::string_view> plain = plain_number(text, style, room.data());
    // The view is turned into a string to match the type of expected, while room, which holds the
    // bytes written, is still alive.
    EXPECT_EQ(plain ? std::optional<std::string>(*plain) : std::nullopt, expected);
  }
}

}  // namespace
}  // namespace zel::layout
