#include "layout/date_format.h"

namespace zel {

namespace {

char upper_case(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// How many times the letter repeats from at on.
std::size_t run_length(std::string_view text, std::size_t at) {
  std::size_t length = 1;
  while (at + length < text.size() && upper_case(text[at + length]) == upper_case(text[at])) {
    ++length;
  }
  return length;
}

}  // namespace

std::optional<DateFormat> parse_date_format(std::string_view pattern, std::string& fault) {
  DateFormat format;
  format.pattern.clear();
  bool year = false;
  bool month = false;
  bool day = false;
  for (std::size_t at = 0; at < pattern.size();) {
    const char letter = upper_case(pattern[at]);
    if (letter != 'Y' && letter != 'M' && letter != 'D') {
      format.pattern += pattern[at];
      ++at;
      continue;
    }
    const std::size_t length = run_length(pattern, at);
    bool& seen = letter == 'Y' ? year : letter == 'M' ? month : day;
    const bool fits = letter == 'Y' ? (length == 4 || length == 2) : length == 2;
    if (!fits) {
      fault = "has " + std::string(length, letter);
      return std::nullopt;
    }
    if (seen) {
      fault = "has its " + std::string(length, letter) + " twice";
      return std::nullopt;
    }
    seen = true;
    if (letter == 'Y') {
      format.year_at = at;
      format.year_digits = length;
    } else if (letter == 'M') {
      format.month_at = at;
    } else {
      format.day_at = at;
    }
    format.pattern += std::string(length, letter);
    at += length;
  }
  if (!year || !month || !day) {
    fault = std::string("lacks ") + (!year ? "the year" : !month ? "MM" : "DD");
    return std::nullopt;
  }
  return format;
}

}  // namespace zel
