// ASCII's classes and letter case, byte by byte: names, keywords and digits in layouts,
// copybooks and options are ASCII whatever the data's encoding, and no locale may change them.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace zel {

constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

constexpr bool is_upper_letter(char c) {
  return c >= 'A' && c <= 'Z';
}

constexpr bool is_lower_letter(char c) {
  return c >= 'a' && c <= 'z';
}

constexpr bool is_letter_or_digit(char c) {
  return is_digit(c) || is_upper_letter(c) || is_lower_letter(c);
}

// True of the empty text too.
constexpr bool is_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), is_digit);
}

constexpr char upper_case(char c) {
  return is_lower_letter(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char lower_case(char c) {
  return is_upper_letter(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string upper_case(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = upper_case(c);
  return upper;
}

inline std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = lower_case(c);
  return lower;
}

constexpr bool same_without_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return lower_case(x) == lower_case(y); });
}

}  // namespace zel
