#include "convert/calendar.h"

#include <array>

namespace zel::layout {

// NOLINTBEGIN(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers): the numbers of
// the calendar's own rules (12 months, their days, the leap years' cycles, 9999 as the last
// year of four digits) read best as themselves.

namespace {

constexpr std::array<int, 12> days_in_month = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool is_leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_of_month(int year, int month) {
  return month == 2 && is_leap_year(year) ? 29
                                          : days_in_month.at(static_cast<std::size_t>(month - 1));
}

}  // namespace

bool is_real_day(const CalendarDate& date) {
  if (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1) {
    return false;
  }
  return date.day <= days_of_month(date.year, date.month);
}

std::optional<CalendarDate> date_of_day_of_year(int year, int day_of_year) {
  if (year < 1 || year > 9999 || day_of_year < 1) return std::nullopt;
  CalendarDate date{year, 1, day_of_year};
  while (date.day > days_of_month(year, date.month)) {
    date.day -= days_of_month(year, date.month);
    if (++date.month > 12) return std::nullopt;
  }
  return date;
}

int year_of_two_digits(int two_digits, int pivot) {
  return two_digits + (two_digits < pivot ? 2000 : 1900);
}

// NOLINTEND(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers)

}  // namespace zel::layout
