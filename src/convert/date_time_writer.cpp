/*
 * Checks a date, a time or both against its pattern and writes it at out in ISO 8601 form. An
 * absent value is sorted out first, then the value is held against the pattern character by
 * character, and only then are its parts turned into numbers, because that step does not check for
 * digits itself. The date goes out before the time is checked. A failure is told through bad, an
 * absent value through an empty result.
 */
#include "convert/date_time_writer.h"

#include "convert/calendar.h"
#include "text/ascii.h"

namespace zel::layout {

namespace {

// Digits must already be checked; "060" goes 0, 6, 60.
int number_of(std::string_view digits) {
  int number = 0;
  for (const char digit : digits) number = number * 10 + (digit - '0');
  return number;
}

// The number of the part's digits; 0 for a part the pattern lacks.
int part_of(std::string_view value, std::size_t at, std::string_view part) {
  // Only the length of part counts: "DDD" takes three characters, so 164 from "2009164202000" at
  // 4.
  return at == absent_part ? 0 : number_of(value.substr(at, part.size()));
}

// Takes 0 to 99 only; a larger number would give a first character past '9'.
char* put_two_digits(char* out, int number) {
  *out++ = static_cast<char>('0' + number / 10);
  *out++ = static_cast<char>('0' + number % 10);
  return out;
}

bool fits_pattern(std::string_view value, const DateFormat& format) {
  if (value.size() != format.pattern.size()) return false;
  for (std::size_t k = 0; k < value.size(); ++k) {
    const bool digit_place = format.digit_places[k] != ' ';
    if (digit_place ? !is_digit(value[k]) : value[k] != format.pattern[k]) return false;
  }
  return true;
}

// Zeros where the pattern has digits, its literals or zeros elsewhere: a date not given.
bool is_zero_value(std::string_view value, const DateFormat& format) {
  // Runs before the lengths are compared, so value may be longer than the pattern; the bound on k
  // keeps digit_places from being read past its end.
  for (std::size_t k = 0; k < value.size(); ++k) {
    const bool literal =
        k < format.pattern.size() && format.digit_places[k] == ' ' && value[k] == format.pattern[k];
    if (value[k] != '0' && !literal) return false;
  }
  return true;
}

}  // namespace

// NOLINTBEGIN(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers): the hours,
// minutes and digits of a clock and of ISO 8601 read best as themselves.

std::optional<char*> write_date_time(std::string_view value, const DateFormat& format,
                                     FieldType type, char* out, BadKind& bad) {
  const bool has_date = format.has_date();
  // Zeros must be caught before the fit, or "0000" for a longer pattern would be not_a_date.
  if (value.empty() || (has_date && is_zero_value(value, format))) return std::nullopt;
  if (!fits_pattern(value, format)) {
    bad = BadKind::not_a_date;
    return out;
  }
  if (has_date) {
    int year = number_of(value.substr(format.year_at, format.year_digits));
    if (format.year_digits == 2) year = year_of_two_digits(year, two_digit_year_pivot);
    std::optional<CalendarDate> date;
    if (format.day_of_year_at != absent_part) {
      date = date_of_day_of_year(year, part_of(value, format.day_of_year_at, "DDD"));
    } else {
      date = CalendarDate{year, part_of(value, format.month_at, "MM"),
                          part_of(value, format.day_at, "DD")};
      if (!is_real_day(*date)) date.reset();
    }
    if (!date) {
      bad = BadKind::impossible_date;
      return out;
    }
    out = put_two_digits(out, date->year / 100);
    out = put_two_digits(out, date->year % 100);
    *out++ = '-';
    out = put_two_digits(out, date->month);
    *out++ = '-';
    out = put_two_digits(out, date->day);
    if (type == FieldType::date) return out;
    *out++ = 'T';
  }
  const int hour = part_of(value, format.hour_at, "HH");
  const int minute = part_of(value, format.minute_at, "MI");
  const int second = part_of(value, format.second_at, "SS");
  // No lower bound is needed, since digits alone never give a negative number. Second 60 is
  // refused.
  if (hour > 23 || minute > 59 || second > 59) {
    bad = BadKind::impossible_time;
    // After a date, out is already past the date and its T, so a caller must look at bad before
    // using the result.
    return out;
  }
  out = put_two_digits(out, hour);
  *out++ = ':';
  out = put_two_digits(out, minute);
  *out++ = ':';
  return put_two_digits(out, second);
}

// NOLINTEND(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers)

}  // namespace zel::layout
