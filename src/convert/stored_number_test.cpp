/*
 * Checks the float and binary conversions against exact expected texts, covering ordinary values,
 * the limits of each format and bytes that must be refused. Each case passes raw bytes and a
 * buffer of stored_number_room characters, and the text or its absence is compared as one string.
 */
#include "convert/stored_number.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zel::layout {
namespace {

using namespace std::string_view_literals;

// The text, or "none" where the bytes are not a number.
std::string shown(std::optional<std::string_view> text) {
  // Copies the characters out, so a refusal and a number compare in the same way.
  return text ? std::string(*text) : std::string("none");
}

TEST(FloatAsText, ExactDecimalsOfBothFormats) {
  // The sv suffix keeps the NUL bytes inside the literals, where a plain C string would end at the
  // first. The cases take in a negative zero, a subnormal, an infinity, a NaN and a length of
  // three bytes.
  const struct {
    std::string_view bytes;
    FloatFormat format;
    std::string_view text;
  } cases[] = {
      {"\x41\x10\x00\x00"sv, FloatFormat::hexadecimal, "+1"},
      {"\xC2\x76\xA0\x00"sv, FloatFormat::hexadecimal, "-118.625"},
      {"\x40\x19\x99\x99"sv, FloatFormat::hexadecimal, "+0.099999964237213134765625"},
      {"\x42\x1A\x00\x00\x00\x00\x00\x01"sv, FloatFormat::hexadecimal,
       "+26.000000000000003552713678800500929355621337890625"},
      {"\x80\x00\x00\x00"sv, FloatFormat::hexadecimal, "+0"},
      {"\x3D\xCC\xCC\xCD"sv, FloatFormat::ieee, "+0.100000001490116119384765625"},
      {"\xBF\x00\x00\x00"sv, FloatFormat::ieee, "-0.5"},
      {"\x3F\xB9\x99\x99\x99\x99\x99\x9A"sv, FloatFormat::ieee,
       "+0.1000000000000000055511151231257827021181583404541015625"},
      {"\x00\x00\x00\x01"sv, FloatFormat::ieee,
       "+0.00000000000000000000000000000000000000000000140129846432481707092372958328991613128"
       "026194187651577175706828388979108268586060148663818836212158203125"},
      {"\x7F\x80\x00\x00"sv, FloatFormat::ieee, "none"},
      {"\x7F\xF8\x00\x00\x00\x00\x00\x00"sv, FloatFormat::ieee, "none"},
      {"\x41\x10\x00"sv, FloatFormat::hexadecimal, "none"},
  };
  for (const auto& c : cases) {
    // The expected text names the case, so the three refusals read alike in a failure.
    SCOPED_TRACE(c.text);
    std::array<char, stored_number_room> room{};
    EXPECT_EQ(shown(float_as_text(c.bytes, c.format, room)), c.text);
  }
}

TEST(FloatAsText, TheExtremesFitTheRoom) {
  std::array<char, stored_number_room> room{};
  const std::optional<std::string_view> smallest =
      float_as_text("\x00\x00\x00\x00\x00\x00\x00\x01"sv, FloatFormat::ieee, room);
  ASSERT_TRUE(smallest);
  // The sign, "0." and 1074 places. The digits are those of 5^1074, and even powers of five from
  // 5^4 on end in 625.
  EXPECT_EQ(smallest->size(), 1 + 2 + 1074u);
  EXPECT_TRUE(smallest->ends_with("625"));
  const std::optional<std::string_view> largest =
      float_as_text("\x7F\xEF\xFF\xFF\xFF\xFF\xFF\xFF"sv, FloatFormat::ieee, room);
  ASSERT_TRUE(largest);
  // A whole number, so a sign and 309 digits with no point.
  EXPECT_EQ(largest->size(), 1 + 309u);
  EXPECT_TRUE(largest->starts_with("+17976931348623157"));
}

TEST(BinaryAsText, WideAndLittleEndian) {
  // All ones read as -1 or as 2^128 - 1 by the signed flag alone; -2^127 has no positive
  // counterpart in its width; 2^64 needs the ninth byte. Little-endian 01 02 is 0x0201, or 513,
  // and nine bytes are refused.
  const struct {
    std::string_view bytes;
    bool is_signed;
    bool little_endian;
    std::string_view text;
  } cases[] = {
      {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"sv, true, false, "-1"},
      {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"sv, false, false,
       "+340282366920938463463374607431768211455"},
      {"\x80\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"sv, true, false,
       "-170141183460469231731687303715884105728"},
      {"\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00"sv, true, false,
       "+18446744073709551616"},
      {"\x01\x02"sv, true, true, "+513"},
      {"\xFE\xFF\xFF\xFF"sv, true, true, "-2"},
      {"\x01\x02\x03\x04\x05\x06\x07\x08\x09"sv, true, false, "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::array<char, stored_number_room> room{};
    EXPECT_EQ(shown(binary_as_text(c.bytes, c.is_signed, room, c.little_endian)), c.text);
  }
}

}  // namespace
}  // namespace zel::layout
