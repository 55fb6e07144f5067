#include "convert/number_value.h"

#include <algorithm>
#include <cstring>

namespace zel {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_sign(char c) {
  return c == '-' || c == '+';
}

std::string_view without_blanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

char* write_number(std::string_view text, unsigned decimals, bool point_allowed, char* out) {
  bool negative = false;
  if (!text.empty() && is_sign(text.front())) {
    negative = text.front() == '-';
    text = without_blanks(text.substr(1));
  } else if (!text.empty() && is_sign(text.back())) {
    negative = text.back() == '-';
    text = without_blanks(text.substr(0, text.size() - 1));
  }
  std::string_view whole = text;
  std::string_view places;
  bool point = false;
  if (const std::size_t at = text.find('.'); at != std::string_view::npos) {
    if (!point_allowed) return nullptr;
    point = true;
    whole = text.substr(0, at);
    places = text.substr(at + 1);
  }
  if (whole.empty() && places.empty()) return nullptr;
  if (!std::all_of(whole.begin(), whole.end(), is_digit) ||
      !std::all_of(places.begin(), places.end(), is_digit)) {
    return nullptr;
  }
  // Implied places are the last digits; fewer digits than places are zeros in front.
  std::size_t leading_zeros = 0;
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

}  // namespace zel
