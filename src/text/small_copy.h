// Copies of the few bytes a piece of an output line usually has, each form for a band of
// counts, picked once for a count known in advance: a call to the C library's copy costs more
// than the copy itself at these sizes. Source and destination must not overlap; no byte
// outside either is read or written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zel {

namespace small_copy_detail {

// Two words that overlap in the middle cover any count from one word to two.
template <typename Word>
inline void copy_ends(char* to, const char* from, std::size_t count) {
  Word first;
  Word last;
  std::memcpy(&first, from, sizeof(Word));
  std::memcpy(&last, from + count - sizeof(Word), sizeof(Word));
  std::memcpy(to, &first, sizeof(Word));
  std::memcpy(to + count - sizeof(Word), &last, sizeof(Word));
}

struct Block16 {
  std::uint64_t low;
  std::uint64_t high;
};

}  // namespace small_copy_detail

// The most bytes each copy below takes; each takes from one more than the copy before it.
inline constexpr std::size_t copy_1_to_3_limit = 3;
inline constexpr std::size_t copy_4_to_7_limit = 7;
inline constexpr std::size_t copy_8_to_16_limit = 16;
inline constexpr std::size_t copy_17_to_32_limit = 32;

inline void copy_1_to_3(char* to, const char* from, std::size_t count) {
  to[0] = from[0];
  to[count / 2] = from[count / 2];
  to[count - 1] = from[count - 1];
}

inline void copy_4_to_7(char* to, const char* from, std::size_t count) {
  small_copy_detail::copy_ends<std::uint32_t>(to, from, count);
}

inline void copy_8_to_16(char* to, const char* from, std::size_t count) {
  small_copy_detail::copy_ends<std::uint64_t>(to, from, count);
}

// 16 too.
inline void copy_17_to_32(char* to, const char* from, std::size_t count) {
  small_copy_detail::copy_ends<small_copy_detail::Block16>(to, from, count);
}

}  // namespace zel
