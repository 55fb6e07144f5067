// Integers kept as text in fixed columns: read from 3-column fields, written into 3 or 7.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zel {

inline constexpr std::size_t number_field_width = 3;
inline constexpr std::size_t counter_text_width = 7;

// Any form a field may hold: signs, based numbers, early ends, failures.
std::optional<std::int32_t> read_field_in_full(std::span<const char, number_field_width> field);

// The number a field holds, or nothing when it does not read as one. Fields are read at every
// use, so the form the script compiler writes (digits behind blanks) is read here directly.
inline std::optional<std::int32_t> read_field(std::span<const char, number_field_width> field) {
  std::int32_t value = 0;
  for (const char c : field) {
    if (c == ' ') continue;
    const auto digit = static_cast<unsigned char>(c - '0');
    if (digit > 9) return read_field_in_full(field);
    value = value * 10 + digit;
  }
  return value;
}

// Right-justified with blanks in front; asterisks in every column when it does not fit.
void write_field(std::int32_t value, std::span<char> field);

}  // namespace zel
