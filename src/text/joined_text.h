// Texts joined from pieces in one step: a message of many pieces built by one call rather than
// by a chain of concatenations, each of which makes a string of its own.
#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zel {

// Numbers written in digits; a char is a character and a bool no number.
template <typename T>
concept WholeNumber = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

// A piece of a joined text: text that lives to the end of the call, or a whole number written
// in decimal digits into the piece itself, so that no number needs a string of its own.
// Pieces are made from the arguments of joined() as written, so the constructors are implicit.
class TextPiece {
 public:
  // cppcheck-suppress noExplicitConstructor
  TextPiece(std::string_view text) : text_(text) {}
  // cppcheck-suppress noExplicitConstructor
  TextPiece(const char* text) : text_(text) {}
  // cppcheck-suppress noExplicitConstructor
  TextPiece(const std::string& text) : text_(text) {}
  // cppcheck-suppress noExplicitConstructor
  TextPiece(char c) : digits_{c}, digit_count_(1) {}

  template <WholeNumber Number>
  // cppcheck-suppress noExplicitConstructor
  TextPiece(Number number) {
    const char* const end =
        std::to_chars(digits_.data(), digits_.data() + digits_.size(), number).ptr;
    digit_count_ = static_cast<std::size_t>(end - digits_.data());
  }

  [[nodiscard]] std::string_view text() const {
    return digit_count_ == 0 ? text_ : std::string_view(digits_.data(), digit_count_);
  }

 private:
  // The sign and digits of the longest 64-bit number.
  static constexpr std::size_t most_digits = 20;

  std::string_view text_;
  std::array<char, most_digits> digits_ = {};
  std::size_t digit_count_ = 0;
};

void append_joined(std::string& out, std::initializer_list<TextPiece> pieces);

inline std::string joined(std::initializer_list<TextPiece> pieces) {
  std::string text;
  append_joined(text, pieces);
  return text;
}

// "1 record", "2 records": the count and its noun, plural unless the count is 1. The plural is
// the noun and an s where none is given.
void append_counted(std::string& out, std::uint64_t count, std::string_view noun,
                    std::string_view plural = {});

inline std::string counted(std::uint64_t count, std::string_view noun,
                           std::string_view plural = {}) {
  std::string text;
  append_counted(text, count, noun, plural);
  return text;
}

}  // namespace zel
