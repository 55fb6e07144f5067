/*
 * Runs write_date_time over a table of patterns and values, each pattern first going through
 * parse_date_format as the writer needs its result. A row expects written text, no value, or a
 * kind of failure. All rows share one test, so the trace names the pattern and value of a row that
 * fails.
 */
#include "convert/date_time_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "layout/date_format.h"

namespace zel::layout {
namespace {

struct DateTimeCase {
  std::string pattern;
  FieldType type;
  std::string value;
  // Left empty in rows that expect a failure, where it is not compared.
  std::string written;  // "-": no value
  BadKind bad = BadKind::none;
};

TEST(WriteDateTime, Table) {
  // Day 164 of 2009 is 13 June, as January to May have 151 days. Day 60 is 29 February in 2024 but
  // 1 March in 2023, which shows that leap years count.
  const std::vector<DateTimeCase> cases = {
      {"YYYYDDDHHMISS", FieldType::datetime, "2009164202000", "2009-06-13T20:20:00"},
      {"YYYYDDD", FieldType::date, "2024060", "2024-02-29"},
      {"YYYYDDD", FieldType::date, "2023060", "2023-03-01"},
      {"YYYYDDD", FieldType::date, "2024366", "2024-12-31"},
      {"YYDDD", FieldType::date, "68001", "2068-01-01"},
      {"YYYY-MM-DD HH:MI", FieldType::datetime, "2024-01-15 13:45", "2024-01-15T13:45:00"},
      {"HHMISS", FieldType::time, "134500", "13:45:00"},
      {"HH:MI", FieldType::time, "00:00", "00:00:00"},
      {"HHMISS", FieldType::time, "235959", "23:59:59"},
      // No value: empty, or zeros where there is a date; a time of zeros is midnight.
      {"YYYYDDDHHMISS", FieldType::datetime, "", "-"},
      {"YYYYDDDHHMISS", FieldType::datetime, "0000000000000", "-"},
      {"YYYY-MM-DD HH:MI", FieldType::datetime, "0000-00-00 00:00", "-"},
      {"HHMISS", FieldType::time, "000000", "00:00:00"},
      // Days and times that do not exist, values that do not fit.
      {"YYYYDDD", FieldType::date, "2023366", "", BadKind::impossible_date},
      {"YYYYDDD", FieldType::date, "2024000", "", BadKind::impossible_date},
      {"YYYYDDD", FieldType::date, "0000001", "", BadKind::impossible_date},
      {"YYYYMMDDHHMI", FieldType::datetime, "202402301200", "", BadKind::impossible_date},
      {"HHMISS", FieldType::time, "240000", "", BadKind::impossible_time},
      {"HHMISS", FieldType::time, "126000", "", BadKind::impossible_time},
      {"HHMISS", FieldType::time, "120060", "", BadKind::impossible_time},
      {"HH:MI", FieldType::time, "12.30", "", BadKind::not_a_date},
      {"HHMISS", FieldType::time, "12300", "", BadKind::not_a_date},
      {"HHMISS", FieldType::time, "1230x0", "", BadKind::not_a_date},
  };
  for (const DateTimeCase& c : cases) {
    SCOPED_TRACE(c.pattern + " " + c.value);
    std::string fault;
    const std::optional<DateFormat> format = parse_date_format(c.pattern, c.type, fault);
    // Ends the whole test at a pattern that does not parse, since format is dereferenced below.
    ASSERT_TRUE(format.has_value()) << fault;
    // 19 bytes hold the longest form, YYYY-MM-DDTHH:MM:SS, with no terminator.
    std::array<char, 19> out{};
    // Must start as none for each row: the writer sets it only on failure.
    BadKind bad = BadKind::none;
    const std::optional<char*> end = write_date_time(c.value, *format, c.type, out.data(), bad);
    EXPECT_EQ(bad, c.bad);
    // After a failure out may hold part of a value, so there is no text to compare.
    if (c.bad != BadKind::none) continue;
    EXPECT_EQ(end ? std::string(out.data(), *end) : std::string("-"), c.written);
  }
}

}  // namespace
}  // namespace zel::layout
