/*
 * Checks parse_date_format from tables of patterns, first those it accepts and then those it
 * refuses, for plain dates and again for days of the year and times. Accepted patterns are
 * compared part by part with their offsets from 0, refused ones by the exact text left in fault.
 * The plain date tests use the overload without a type, which takes the pattern as a date's.
 */
#include "layout/date_format.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace zel::layout {
namespace {

struct FormatCase {
  std::string pattern;
  std::string normalized;
  std::size_t year_at, year_digits, month_at, day_at;
};

TEST(ParseDateFormat, WhereEachPartStands) {
  // Literals count in the offsets: in [DD|MM|YY]x the bracket takes 0, so the day is at 1, the
  // month at 4 and the two-digit year at 7.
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
    // New for each case, since the parser takes a fault that is not empty as a failure.
    std::string fault;
    const std::optional<DateFormat> format = parse_date_format(c.pattern, fault);
    // An assertion rather than an expectation, as the lines below read through the optional, which
    // must hold a value.
    ASSERT_TRUE(format.has_value()) << fault;
    EXPECT_EQ(format->pattern, c.normalized);
    EXPECT_EQ(format->year_at, c.year_at);
    EXPECT_EQ(format->year_digits, c.year_digits);
    EXPECT_EQ(format->month_at, c.month_at);
    EXPECT_EQ(format->day_at, c.day_at);
  }
}

TEST(ParseDateFormat, WhatIsWrongWithABadOne) {
  // A run of a wrong length or a repeated part stops the parse at once, so YYYMMDD is told of its
  // YYY. What is lacking or does not fit the type is found after the whole pattern is read:
  // YYYYMMDDD splits into YYYY, MM and DDD, each valid alone, and fails as a mix of both kinds of
  // day.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "lacks the year"},
      {"MMDD", "lacks the year"},
      {"YYYYDD", "lacks MM"},
      {"YYYYMM", "lacks DD"},
      {"YYYMMDD", "has YYY"},
      {"YYYYYMMDD", "has YYYYY"},
      {"YYYYMDD", "has M"},
      {"YYYYMMD", "has D"},
      {"YYYYMMDDD", "has both DDD and MM or DD"},
      {"YYYYDDDD", "has DDDD"},
      {"YYYYMMDDHH", "has a time (HH, MI or SS), which is for datetime and time fields"},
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

// The parts beyond a plain date, with digit_places to show that literals become blanks and digits
// 9, one character for each of the pattern's.
struct TimeFormatCase {
  std::string pattern;
  FieldType type;
  std::string normalized;
  std::string digit_places;
  std::size_t day_of_year_at, hour_at, minute_at, second_at;
};

TEST(ParseDateFormat, DaysOfTheYearAndTimes) {
  constexpr std::size_t none = absent_part;
  // In yyyydddhhmiss the parts touch, and each starts where the one before ends: 4 for the day of
  // the year, then 7, 9 and 11. The m before i is read as minutes, not as a month cut short.
  const std::vector<TimeFormatCase> cases = {
      {"YYYYDDD", FieldType::date, "YYYYDDD", "9999999", 4, none, none, none},
      {"yyyydddhhmiss", FieldType::datetime, "YYYYDDDHHMISS", "9999999999999", 4, 7, 9, 11},
      {"DD.MM.YYYY HH:MI", FieldType::datetime, "DD.MM.YYYY HH:MI", "99 99 9999 99 99", none, 11,
       14, none},
      {"HH:MI:SS", FieldType::time, "HH:MI:SS", "99 99 99", none, 0, 3, 6},
      {"HH", FieldType::time, "HH", "99", none, 0, none, none},
      // H and S alone stay the literals they always were.
      {"YYYYMMDD H", FieldType::date, "YYYYMMDD H", "99999999  ", none, none, none, none},
  };
  for (const TimeFormatCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::string fault;
    const std::optional<DateFormat> format = parse_date_format(c.pattern, c.type, fault);
    ASSERT_TRUE(format.has_value()) << fault;
    EXPECT_EQ(format->pattern, c.normalized);
    EXPECT_EQ(format->digit_places, c.digit_places);
    EXPECT_EQ(format->day_of_year_at, c.day_of_year_at);
    EXPECT_EQ(format->hour_at, c.hour_at);
    EXPECT_EQ(format->minute_at, c.minute_at);
    EXPECT_EQ(format->second_at, c.second_at);
  }
}

TEST(ParseDateFormat, WhatATypeLacks) {
  // Each pattern is made of valid tokens, so the type alone decides. YYMMDDHHMI has the hour a
  // time needs, yet its date part is refused first, and HHMI as a datetime is told of the year
  // before the month and day.
  const std::vector<std::tuple<std::string, FieldType, std::string>> cases = {
      {"YYYYMMDD", FieldType::datetime, "lacks HH"},
      {"YYYYMMDDHHSS", FieldType::datetime, "lacks MI"},
      {"HHMI", FieldType::datetime, "lacks the year"},
      {"YYMMDDHHMI", FieldType::time, "has a date part; a time has HH, MI and SS"},
      {"MISS", FieldType::time, "lacks HH"},
      {"YYYYDDDMM", FieldType::date, "has both DDD and MM or DD"},
  };
  for (const auto& [pattern, type, fault_expected] : cases) {
    std::string fault;
    EXPECT_FALSE(parse_date_format(pattern, type, fault).has_value()) << pattern;
    EXPECT_EQ(fault, fault_expected) << pattern;
  }
}

}  // namespace
}  // namespace zel::layout
