// Fixed-width texts: N bytes, padded with blanks, no terminator. Only 0x20 is a blank.
// Positions in comments are counted from 1, as users count columns; indexes in code from 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zel {

inline constexpr char blank = ' ';

// Position of the last byte that is not a blank; 0 when all are blanks.
std::int32_t trimmed_length(std::string_view text);

// Copies source into destination, cut to the destination's length or filled with blanks.
// They may overlap only when the destination begins at or before the source.
void assign_text(std::span<char> destination, std::string_view source);

inline void fill_blanks(std::span<char> text) {
  for (char& c : text) c = blank;
}

inline std::string_view as_text(std::span<const char> text) {
  return {text.data(), text.size()};
}

}  // namespace zel
