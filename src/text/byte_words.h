// Eight bytes of a field at a time, as one 64-bit word: most fields are plain ASCII between
// runs of padding blanks, and a word answers for eight of their bytes in a few operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/compiler.h"

namespace zel {

inline constexpr std::size_t word_bytes = sizeof(std::uint64_t);
inline constexpr std::uint64_t every_byte_one = 0x0101010101010101;
inline constexpr std::uint64_t every_byte_high = 0x8080808080808080;
inline constexpr std::uint64_t all_blanks = every_byte_one * ' ';

inline std::uint64_t word_at(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, word_bytes);
  return word;
}

// Not zero exactly where some byte of the word is zero.
inline std::uint64_t any_zero_byte(std::uint64_t word) {
  return (word - every_byte_one) & ~word & every_byte_high;
}

// Not zero exactly where some byte of the word is below the blank: a control byte.
inline std::uint64_t any_control_byte(std::uint64_t word) {
  return (word - every_byte_one * ' ') & ~word & every_byte_high;
}

// Not zero exactly where some byte of the word is the byte that fills pattern.
inline std::uint64_t any_byte_of(std::uint64_t word, std::uint64_t pattern) {
  return any_zero_byte(word ^ pattern);
}

// The text without the blanks that pad it on either side. Inlined: it runs for most fields of
// every record, and a call costs as much as its work.
ZEL_ALWAYS_INLINE std::string_view without_blanks(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (end - begin >= static_cast<std::ptrdiff_t>(word_bytes) &&
         word_at(end - word_bytes) == all_blanks) {
    end -= word_bytes;
  }
  while (end > begin && end[-1] == ' ') --end;
  while (end - begin >= static_cast<std::ptrdiff_t>(word_bytes) && word_at(begin) == all_blanks) {
    begin += word_bytes;
  }
  while (begin < end && *begin == ' ') ++begin;
  return {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace zel
