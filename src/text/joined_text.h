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

// A noun in both its numbers; given alone, its plural is the noun and an s.
struct Noun {
  // cppcheck-suppress noExplicitConstructor
  Noun(const char* singular) : one(singular) {}
  // Singular, then plural, as the words are read: swapped, a test of the message shows it.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
  Noun(std::string_view singular, std::string_view plural) : one(singular), many(plural) {}
  std::string_view one;
  std::string_view many;
};

// "1 record", "2 records": the count and its noun, plural unless the count is 1.
void append_counted(std::string& out, std::uint64_t count, const Noun& noun);

inline std::string counted(std::uint64_t count, const Noun& noun) {
  std::string text;
  append_counted(text, count, noun);
  return text;
}

}  // namespace zel
