#include "convert/date_time_writer.h"

#include "convert/calendar.h"

namespace zel {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The number of the digits at at; 0 for a part the pattern lacks.
int number_at(std::string_view text, std::size_t at, std::size_t digits) {
  if (at == absent_part) return 0;
  int number = 0;
  for (std::size_t k = 0; k < digits; ++k) number = number * 10 + (text[at + k] - '0');
  return number;
}

char* put_digits(char* out, int number, int digits) {
  for (int k = digits - 1; k >= 0; --k) {
    out[k] = static_cast<char>('0' + number % 10);
    number /= 10;
  }
  return out + digits;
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
  if (value.empty() || (has_date && is_zero_value(value, format))) return std::nullopt;
  if (!fits_pattern(value, format)) {
    bad = BadKind::not_a_date;
    return out;
  }
  if (has_date) {
    int year = number_at(value, format.year_at, format.year_digits);
    if (format.year_digits == 2) year = year_of_two_digits(year, two_digit_year_pivot);
    std::optional<CalendarDate> date;
    if (format.day_of_year_at != absent_part) {
      date = date_of_day_of_year(year, number_at(value, format.day_of_year_at, 3));
    } else {
      date = CalendarDate{year, number_at(value, format.month_at, 2),
                          number_at(value, format.day_at, 2)};
      if (!is_real_day(*date)) date.reset();
    }
    if (!date) {
      bad = BadKind::impossible_date;
      return out;
    }
    out = put_digits(out, date->year, 4);
    *out++ = '-';
    out = put_digits(out, date->month, 2);
    *out++ = '-';
    out = put_digits(out, date->day, 2);
    if (type == FieldType::date) return out;
    *out++ = 'T';
  }
  const int hour = number_at(value, format.hour_at, 2);
  const int minute = number_at(value, format.minute_at, 2);
  const int second = number_at(value, format.second_at, 2);
  if (hour > 23 || minute > 59 || second > 59) {
    bad = BadKind::impossible_time;
    return out;
  }
  out = put_digits(out, hour, 2);
  *out++ = ':';
  out = put_digits(out, minute, 2);
  *out++ = ':';
  return put_digits(out, second, 2);
}

// NOLINTEND(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers)

}  // namespace zel
