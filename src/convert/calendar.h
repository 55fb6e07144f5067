// Days of the Gregorian calendar, as dates in files name them.
#pragma once

#include <optional>
#include <string_view>

namespace zel::layout {

struct CalendarDate {
  int year = 0;  // 1 to 9999
  int month = 0;
  int day = 0;
};

// Whether the date names a day that exists: month 13, 31 April and 29 February of a common
// year do not.
bool is_real_day(const CalendarDate& date);

// The date of a day of the year, from 1; nothing where the year has no such day.
std::optional<CalendarDate> date_of_day_of_year(int year, int day_of_year);

// The year of a two-digit one: below the pivot in this century, from it on in the last.
int year_of_two_digits(int two_digits, int pivot);

}  // namespace zel::layout
