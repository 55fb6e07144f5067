/*
 * Checks whole_number_in on an unsigned and a signed 64-bit type, at the upper bound and on text
 * with anything besides digits.
 */
#include "text/whole_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace zel {
namespace {

TEST(WholeNumber, OnlyTextThatIsAllDigitsWithinTheTypesBounds) {
  struct Case {
    std::string_view text;
    std::optional<std::uint64_t> value;
  };
  // One past the largest value is rejected rather than wrapped, and 1x fails because parsing stops
  // before the end of the text.
  const Case cases[] = {
      {"0", 0},
      {"007", 7},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"+1", std::nullopt},
      {"-1", std::nullopt},
      {"1x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(whole_number_in<std::uint64_t>(c.text), c.value) << c.text;
  EXPECT_EQ(whole_number_in<std::int64_t>("-5"), -5);
  EXPECT_EQ(whole_number_in<std::int64_t>("+5"), std::nullopt);
}

}  // namespace
}  // namespace zel
