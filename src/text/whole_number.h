// A whole number read from text that is all digits: nothing before or after them, no blank and
// no plus sign, a minus only where the type has one, and no value past the type's bounds.
#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>
#include <system_error>

namespace zel {

template <std::integral Number>
std::optional<Number> whole_number_in(std::string_view text) {
  Number value{};
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

}  // namespace zel
