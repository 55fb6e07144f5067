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

// The form the script compiler writes, digits right-justified behind blanks, read directly:
// fields are read at every use. False for any other form, value then untouched.
[[gnu::always_inline]] inline bool read_plain_field(std::span<const char, number_field_width> field,
                                                    std::int32_t& value) {
  const auto digit = [](char c) {
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
  };
  const unsigned ones = digit(field[2]);
  const unsigned tens = digit(field[1]);
  const unsigned hundreds = digit(field[0]);
  if (ones > 9) return false;
  if (tens <= 9) {
    if (hundreds <= 9) {
      value = static_cast<std::int32_t>(hundreds * 100 + tens * 10 + ones);
      return true;
    }
    if (field[0] != ' ') return false;
    value = static_cast<std::int32_t>(tens * 10 + ones);
    return true;
  }
  if (field[1] != ' ' || field[0] != ' ') return false;
  value = static_cast<std::int32_t>(ones);
  return true;
}

// The number a field holds, or nothing when it does not read as one.
inline std::optional<std::int32_t> read_field(std::span<const char, number_field_width> field) {
  std::int32_t value;
  if (read_plain_field(field, value)) return value;
  return read_field_in_full(field);
}

// Right-justified with blanks in front; asterisks in every column when it does not fit.
void write_field(std::int32_t value, std::span<char> field);

}  // namespace zel
