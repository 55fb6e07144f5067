// Copies of the few bytes a piece of an output line usually has, done in place: a call to the
// C library's copy costs more than the copy itself at these sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zel {

namespace small_copy_detail {

template <typename Word>
[[gnu::always_inline]] inline void copy_ends(char* to, const char* from, std::size_t count) {
  // Two words that overlap in the middle cover any count from one word to two.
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

// At most eight bytes: no branch for the longer copies, so a source the compiler knows to be
// short is never thought to be read past its end. Source and destination must not overlap.
[[gnu::always_inline]] inline void copy_few_bytes(char* to, const char* from, std::size_t count) {
  using namespace small_copy_detail;
  if (count >= sizeof(std::uint32_t)) {
    copy_ends<std::uint32_t>(to, from, count);
  } else if (count > 0) {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}

// Source and destination must not overlap.
[[gnu::always_inline]] inline void copy_bytes(char* to, const char* from, std::size_t count) {
  using namespace small_copy_detail;
  if (count > 2 * sizeof(Block16)) {
    std::memcpy(to, from, count);
  } else if (count >= sizeof(Block16)) {
    copy_ends<Block16>(to, from, count);
  } else if (count >= sizeof(std::uint64_t)) {
    copy_ends<std::uint64_t>(to, from, count);
  } else {
    copy_few_bytes(to, from, count);
  }
}

}  // namespace zel
