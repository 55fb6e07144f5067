// Integers kept as text in fixed columns: read from 3-column fields, written into 3 or 7.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zel {

inline constexpr std::size_t number_field_width = 3;
inline constexpr std::size_t counter_text_width = 7;

// The number a field holds, in any form it may take (signs, based numbers, early ends), or
// nothing when it does not read as one.
std::optional<std::int32_t> read_field(std::span<const char, number_field_width> field);

// Right-justified with blanks in front; asterisks in every column when it does not fit.
void write_field(std::int32_t value, std::span<char> field);

}  // namespace zel
