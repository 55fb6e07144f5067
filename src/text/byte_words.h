// Eight bytes of a field at a time, as one 64-bit word: most fields are plain ASCII between
// runs of padding blanks, and a word answers for eight of their bytes in a few operations.
#pragma once

#include <bit>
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
inline constexpr unsigned bits_in_a_byte = 8;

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

// The bytes of a word before its first byte that differs, where differs is the word xor'ed
// with what it is compared with (not zero): the count of equal bytes at its lowest address.
ZEL_ALWAYS_INLINE std::size_t equal_bytes_first(std::uint64_t differs) {
  const int bits = std::endian::native == std::endian::little ? std::countr_zero(differs)
                                                              : std::countl_zero(differs);
  return static_cast<std::size_t>(bits) / bits_in_a_byte;
}

// The same from its highest address.
ZEL_ALWAYS_INLINE std::size_t equal_bytes_last(std::uint64_t differs) {
  const int bits = std::endian::native == std::endian::little ? std::countl_zero(differs)
                                                              : std::countr_zero(differs);
  return static_cast<std::size_t>(bits) / bits_in_a_byte;
}

// The text without the blanks that pad it on either side, a word at a time, the blanks of the
// word that ends them counted at once. Inlined: it runs for most fields of every record, and a
// call costs as much as its work.
ZEL_ALWAYS_INLINE std::string_view without_blanks(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  bool ended = false;
  while (end - begin >= static_cast<std::ptrdiff_t>(word_bytes)) {
    const std::uint64_t differs = word_at(end - word_bytes) ^ all_blanks;
    if (differs != 0) {
      end -= equal_bytes_last(differs);
      ended = true;
      break;
    }
    end -= word_bytes;
  }
  if (!ended) {
    while (end > begin && end[-1] == ' ') --end;
  }
  // Most values start where their field does.
  if (begin == end || *begin != ' ') return {begin, static_cast<std::size_t>(end - begin)};
  while (end - begin >= static_cast<std::ptrdiff_t>(word_bytes)) {
    const std::uint64_t differs = word_at(begin) ^ all_blanks;
    if (differs != 0) {
      begin += equal_bytes_first(differs);
      return {begin, static_cast<std::size_t>(end - begin)};
    }
    begin += word_bytes;
  }
  while (begin < end && *begin == ' ') ++begin;
  return {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace zel
