#include "layout/date_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel {
namespace {

struct FormatCase {
  std::string pattern;
  std::string normalized;
  std::size_t year_at, year_digits, month_at, day_at;
};

TEST(ParseDateFormat, WhereEachPartStands) {
  const std::vector<FormatCase> cases = {
      {"YYYYMMDD", "YYYYMMDD", 0, 4, 4, 6},
      {"yyyymmdd", "YYYYMMDD", 0, 4, 4, 6},
      {"DD.MM.YYYY", "DD.MM.YYYY", 6, 4, 3, 0},
      {"MMDDYY", "MMDDYY", 4, 2, 0, 2},
      {"YYMMDD", "YYMMDD", 0, 2, 2, 4},
      {"MM/dd/yyyy", "MM/DD/YYYY", 6, 4, 0, 3},
      {"YyYy-Mm-dD", "YYYY-MM-DD", 0, 4, 5, 8},
      // Literals before, between and after, kept as written.
      {"[DD|MM|YY]x", "[DD|MM|YY]x", 7, 2, 4, 1},
      {"  YYYY MM DD  ", "  YYYY MM DD  ", 2, 4, 7, 10},
      {"DDMMYYYYT", "DDMMYYYYT", 4, 4, 2, 0},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::string fault;
    const std::optional<DateFormat> format = parse_date_format(c.pattern, fault);
    ASSERT_TRUE(format.has_value()) << fault;
    EXPECT_EQ(format->pattern, c.normalized);
    EXPECT_EQ(format->year_at, c.year_at);
    EXPECT_EQ(format->year_digits, c.year_digits);
    EXPECT_EQ(format->month_at, c.month_at);
    EXPECT_EQ(format->day_at, c.day_at);
  }
}

TEST(ParseDateFormat, WhatIsWrongWithABadOne) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "lacks the year"},
      {"MMDD", "lacks the year"},
      {"YYYYDD", "lacks MM"},
      {"YYYYMM", "lacks DD"},
      {"YYYMMDD", "has YYY"},
      {"YYYYYMMDD", "has YYYYY"},
      {"YYYYMDD", "has M"},
      {"YYYYMMD", "has D"},
      {"YYYYMMDDD", "has DDD"},
      {"YYYYMMDDMM", "has its MM twice"},
      {"YY-MM-DD-YY", "has its YY twice"},
      {"DD.MM.YYYY.DD", "has its DD twice"},
  };
  for (const auto& [pattern, fault_expected] : cases) {
    std::string fault;
    EXPECT_FALSE(parse_date_format(pattern, fault).has_value()) << pattern;
    EXPECT_EQ(fault, fault_expected) << pattern;
  }
}

}  // namespace
}  // namespace zel
