// The usual forms of a text file's numbers and dates told a word at a time: digits, and a
// date's literals in their places, found in a few operations on eight bytes where a byte at a
// time costs a step each. A field of another form goes to the general writers, which judge it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/compiler.h"
#include "text/byte_words.h"
#include "text/small_copy.h"

namespace zel::layout {

// The most bytes told here: two words, which overlap for fewer.
inline constexpr std::size_t most_plain_bytes = 2 * word_bytes;

// A date pattern of one to two words as masks: the digit places, the literal places and the
// literals in them, for the first word of a field and for its last, which overlap where the
// pattern is shorter than two words.
struct DateWords {
  std::array<std::uint64_t, 2> digits{};
  std::array<std::uint64_t, 2> literal_places{};
  std::array<std::uint64_t, 2> literals{};
};

namespace plain_detail {

constexpr std::uint64_t all_zeros = every_byte_one * '0';
constexpr std::uint64_t past_nine = every_byte_one * (0x80 - 10);  // a byte above 9 reaches 0x80

// Not zero where some byte of the word in mask is not an ASCII digit. A byte far from the
// digits may carry into the next, which can only mark that one too.
ZEL_ALWAYS_INLINE std::uint64_t non_digits(std::uint64_t word, std::uint64_t mask) {
  const std::uint64_t offset = (word ^ all_zeros) & mask;
  return ((offset + past_nine) | offset) & every_byte_high & mask;
}

// A word of the text's bytes, of one to eight: repeated where there are fewer than eight,
// which tells no more and no less of them.
ZEL_ALWAYS_INLINE std::uint64_t word_of(const char* text, std::size_t size) {
  if (size >= word_bytes) return word_at(text);
  constexpr std::size_t half = word_bytes / 2;
  std::array<char, word_bytes> bytes{};
  if (size >= half) {
    std::memcpy(bytes.data(), text, half);
    std::memcpy(bytes.data() + half, text + size - half, half);
  } else {
    bytes.fill(text[0]);
    bytes[1] = text[size / 2];
    bytes[2] = text[size - 1];
  }
  std::uint64_t word = 0;
  std::memcpy(&word, bytes.data(), word_bytes);
  return word;
}

// Copies of one to most_plain_bytes bytes, exact.
ZEL_ALWAYS_INLINE char* copy_plain(char* to, const char* from, std::size_t count) {
  if (count <= copy_1_to_3_limit) {
    copy_1_to_3(to, from, count);
  } else if (count <= copy_4_to_7_limit) {
    copy_4_to_7(to, from, count);
  } else {
    copy_8_to_16(to, from, count);
  }
  return to + count;
}

}  // namespace plain_detail

// Whether the text, of one to most_plain_bytes bytes, is digits alone.
ZEL_ALWAYS_INLINE bool all_digits(std::string_view text) {
  namespace d = plain_detail;
  const std::uint64_t first = d::word_of(text.data(), text.size());
  if (text.size() <= word_bytes) return d::non_digits(first, ~std::uint64_t{0}) == 0;
  const std::uint64_t last = word_at(text.data() + text.size() - word_bytes);
  return (d::non_digits(first, ~std::uint64_t{0}) | d::non_digits(last, ~std::uint64_t{0})) == 0;
}

// Digits from the first that is not a zero, or one zero where all are: at out.
ZEL_ALWAYS_INLINE char* write_without_leading_zeros(std::string_view digits, char* out) {
  std::size_t first = 0;
  while (first + word_bytes <= digits.size() &&
         word_at(digits.data() + first) == plain_detail::all_zeros) {
    first += word_bytes;
  }
  // The zeros of the word that ends them counted at once, where a whole word is left.
  if (first + word_bytes <= digits.size()) {
    first += equal_bytes_first(word_at(digits.data() + first) ^ plain_detail::all_zeros);
  }
  while (first < digits.size() && digits[first] == '0') ++first;
  if (first == digits.size()) {
    *out++ = '0';
    return out;
  }
  return plain_detail::copy_plain(out, digits.data() + first, digits.size() - first);
}

// A whole number of digits alone, no blanks around it, at most most_plain_bytes: written as
// the number writer writes it, without its leading zeros. Nothing for any other form.
ZEL_ALWAYS_INLINE char* write_plain_integer(std::string_view text, char* out) {
  if (text.empty() || text.size() > most_plain_bytes || !all_digits(text)) return nullptr;
  return write_without_leading_zeros(text, out);
}

// Digits with a point among them or none, no blanks around them, at most most_plain_bytes:
// the whole part without its leading zeros, the places as they stand. Nothing for any other
// form, and where places would be implied.
ZEL_ALWAYS_INLINE char* write_plain_decimal(std::string_view text, unsigned implied, char* out) {
  if (text.empty() || text.size() > most_plain_bytes) return nullptr;
  // The places are few: the point is looked for from the right.
  std::size_t point = text.size();
  for (std::size_t k = text.size(); k-- > 0;) {
    if (text[k] == '.') {
      point = k;
      break;
    }
    if (text[k] < '0' || text[k] > '9') return nullptr;
  }
  if (point == text.size()) return implied > 0 ? nullptr : write_without_leading_zeros(text, out);
  // Not substr: its check of the bounds is a call.
  const std::string_view whole(text.data(), point);
  const std::string_view places(text.data() + point + 1, text.size() - point - 1);
  if (whole.empty() && places.empty()) return nullptr;
  if (!whole.empty() && !all_digits(whole)) return nullptr;
  if (whole.empty()) {
    *out++ = '0';
  } else {
    out = write_without_leading_zeros(whole, out);
  }
  if (places.empty()) return out;
  *out++ = '.';
  return plain_detail::copy_plain(out, places.data(), places.size());
}

// Whether the text holds a digit at each digit place of the date's pattern and its literals
// at theirs; text is as long as the pattern, from one word to two.
ZEL_ALWAYS_INLINE bool fits_date_words(std::string_view text, const DateWords& words) {
  namespace d = plain_detail;
  const std::uint64_t first = word_at(text.data());
  const std::uint64_t last = word_at(text.data() + text.size() - word_bytes);
  const std::uint64_t wrong = d::non_digits(first, words.digits[0]) |
                              d::non_digits(last, words.digits[1]) |
                              ((first & words.literal_places[0]) ^ words.literals[0]) |
                              ((last & words.literal_places[1]) ^ words.literals[1]);
  return wrong == 0;
}

}  // namespace zel::layout
