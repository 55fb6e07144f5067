/*
 * Turns number text into plain decimal text: no needless leading zeros, and a minus only where the
 * value is not zero. plain_number drops group marks and makes the decimal mark a point, the only
 * mark write_number reads; signs and stray characters pass through it for write_number to judge.
 * write_signed_digits makes no such checks and relies on a sign followed by digits. Results go
 * into the caller's buffer with no bound check and no closing NUL.
 */
#include "convert/number_value.h"

#include <algorithm>
#include <cstring>

#include "text/ascii.h"
#include "text/byte_words.h"

namespace zel::layout {

namespace {

bool is_sign(char c) {
  return c == '-' || c == '+';
}

}  // namespace

// The result is a view of out, which needs at most text.size() characters. On nullopt, out may
// already hold part of the number.
std::optional<std::string_view> plain_number(std::string_view text, NumberStyle style, char* out) {
  const char group_mark = style == NumberStyle::decimal_comma ? '.' : ',';
  const char decimal_mark = style == NumberStyle::decimal_comma ? ',' : '.';
  char* const start = out;
  std::size_t digits = 0;  // in a row, since the last group mark or the first digit
  bool grouped = false;    // a group mark stands before these digits
  bool after_mark = false;
  for (const char c : text) {
    if (is_digit(c)) {
      ++digits;
      *out++ = c;
      continue;
    }
    // A run of digits ends: after a group mark it is a group of three.
    if (grouped && digits != 3) return std::nullopt;
    if (c == group_mark) {
      constexpr std::size_t most_leading_digits = 3;
      // With a comma as group mark, 1,234,567.8 becomes 1234567.8; 1234,567 fails for its four
      // leading digits, and 1.5,000 for a group mark after the decimal mark.
      if (after_mark || digits == 0 || (!grouped && digits > most_leading_digits)) {
        return std::nullopt;
      }
      grouped = true;
      digits = 0;
      continue;
    }
    grouped = false;
    digits = 0;
    if (c == decimal_mark) {
      after_mark = true;
      *out++ = '.';
    } else {
      *out++ = c;
    }
  }
  // The loop checks a group only when another character follows, so the last one is checked here:
  // 12,34 fails.
  if (grouped && digits != 3) return std::nullopt;
  return std::string_view(start, static_cast<std::size_t>(out - start));
}

// text must not be empty, as both its ends are looked at, nor overlap out. nullptr is returned
// before anything is written.
char* write_number(std::string_view text, unsigned decimals, bool point_allowed, char* out) {
  const char* at = text.data();
  const char* end = at + text.size();
  bool negative = false;
  // Only one sign is taken: in -5- the second stays and fails the test for leftover characters.
  if (is_sign(*at)) {
    negative = *at == '-';
    ++at;
    while (at < end && *at == ' ') ++at;
  } else if (is_sign(end[-1])) {
    negative = end[-1] == '-';
    --end;
    while (end > at && end[-1] == ' ') --end;
  }
  const char* const whole_begin = at;
  while (at < end && is_digit(*at)) ++at;
  std::string_view whole(whole_begin, static_cast<std::size_t>(at - whole_begin));
  std::string_view places;
  bool point = false;
  if (at < end && *at == '.') {
    if (!point_allowed) return nullptr;
    point = true;
    const char* const places_begin = ++at;
    while (at < end && is_digit(*at)) ++at;
    places = std::string_view(places_begin, static_cast<std::size_t>(at - places_begin));
  }
  if (at != end || (whole.empty() && places.empty())) return nullptr;
  // Implied places are the last digits; fewer digits than places are zeros in front.
  std::size_t leading_zeros = 0;
  // A written point overrides decimals. With decimals 2, 12345 splits into 123 and 45; with 3, 5
  // becomes 0.005.
  if (!point && decimals > 0) {
    if (whole.size() >= decimals) {
      places = whole.substr(whole.size() - decimals);
      whole = whole.substr(0, whole.size() - decimals);
    } else {
      leading_zeros = decimals - whole.size();
      places = whole;
      whole = {};
    }
  }
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  const bool zero =
      whole.empty() && std::all_of(places.begin(), places.end(), [](char c) { return c == '0'; });
  if (negative && !zero) *out++ = '-';
  if (whole.empty()) {
    *out++ = '0';
  } else {
    std::memcpy(out, whole.data(), whole.size());
    out += whole.size();
  }
  if (places.empty() && leading_zeros == 0) return out;
  *out++ = '.';
  std::memset(out, '0', leading_zeros);
  out += leading_zeros;
  std::memcpy(out, places.data(), places.size());
  return out + places.size();
}

char* write_signed_digits(std::string_view text, unsigned decimals, char* out) {
  const bool negative = text[0] == '-';
  const std::string_view digits = text.substr(1);
  const std::size_t places = std::min<std::size_t>(digits.size(), decimals);
  const std::size_t whole = digits.size() - places;
  std::size_t first = 0;  // the first digit that is not a zero, or the end
  while (first < digits.size() && digits[first] == '0') ++first;
  // No digit but zeros leaves first at the end, so zero gets no minus.
  if (negative && first < digits.size()) *out++ = '-';
  if (first >= whole) {
    *out++ = '0';
  } else {
    for (std::size_t k = first; k < whole; ++k) *out++ = digits[k];
  }
  if (decimals == 0) return out;
  *out++ = '.';
  // +7 with decimals 3 has one place, so two zeros go first: 0.007.
  for (std::size_t k = places; k < decimals; ++k) *out++ = '0';
  for (std::size_t k = whole; k < digits.size(); ++k) *out++ = digits[k];
  return out;
}

}  // namespace zel::layout
