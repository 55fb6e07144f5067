#include "convert/calendar.h"

#include <array>

namespace zel {

// NOLINTBEGIN(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers): the numbers of
// the calendar's own rules (12 months, their days, the leap years' cycles, 9999 as the last
// year of four digits) read best as themselves.

bool is_real_day(const CalendarDate& date) {
  constexpr std::array<int, 12> days_in_month = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1) {
    return false;
  }
  const bool leap_year = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
  const int days = date.month == 2 && leap_year
                       ? 29
                       : days_in_month.at(static_cast<std::size_t>(date.month - 1));
  return date.day <= days;
}

int year_of_two_digits(int two_digits, int pivot) {
  return two_digits + (two_digits < pivot ? 2000 : 1900);
}

// NOLINTEND(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers)

}  // namespace zel
