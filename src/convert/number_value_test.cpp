#include "convert/number_value.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zel {
namespace {

struct NumberCase {
  std::string text;
  unsigned decimals;
  bool point_allowed;
  std::optional<std::string> written;  // nothing: not a number
};

// The number as written into exactly the room the header promises, so a write past it is an
// overflow the address sanitizer reports.
std::optional<std::string> written(const NumberCase& c) {
  std::vector<char> out(c.text.size() + c.decimals + 3);
  char* end = write_number(c.text, c.decimals, c.point_allowed, out.data());
  if (end == nullptr) return std::nullopt;
  EXPECT_GE(end, out.data());
  EXPECT_LE(end, out.data() + out.size());
  return std::string(out.data(), end);
}

TEST(WriteNumber, Table) {
  const std::string thirty_places = "0.000000000000000000000000000001";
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
    EXPECT_EQ(written(c), c.written)
        << '"' << c.text << "\" decimals " << c.decimals << (c.point_allowed ? "" : ", no point");
  }
}

}  // namespace
}  // namespace zel
