#include "text/encoding_guess.h"

#include "text/ascii.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace zel {

namespace {

constexpr unsigned char ebcdic_blank = 0x40;
// Below this many letters and digits, a few bytes above ASCII may be either.
constexpr std::size_t fewest_ebcdic_characters = 4;
// Latin-1's C1 controls, which cp1252 gives characters but for five.
constexpr unsigned char first_latin1_character = 0xA0;

// The letters a-i, j-r, s-z in either case and the digits, as the EBCDIC pages place them.
constexpr std::array<std::pair<unsigned char, unsigned char>, 7> ebcdic_letters_and_digits = {{
    {0x81, 0x89},
    {0x91, 0x99},
    {0xA2, 0xA9},
    {0xC1, 0xC9},
    {0xD1, 0xD9},
    {0xE2, 0xE9},
    {0xF0, 0xF9},
}};

bool is_ebcdic_letter_or_digit(unsigned char byte) {
  return std::any_of(
      ebcdic_letters_and_digits.begin(), ebcdic_letters_and_digits.end(),
      [byte](const auto& range) { return byte >= range.first && byte <= range.second; });
}

// EBCDIC text is mostly its letters, digits and blanks, and hardly any of ASCII's: at least
// three quarters the one, at most an eighth the other.
constexpr std::size_t ebcdic_share_parts = 4;
constexpr std::size_t ebcdic_share_at_least = 3;
constexpr std::size_t ascii_share_parts = 8;

}  // namespace

std::optional<Encoding> likely_encoding(std::string_view bytes) {
  std::size_t ascii = 0;  // letters, digits and blanks
  std::size_t ebcdic = 0;
  std::size_t ebcdic_characters = 0;
  bool c1_bytes = false;
  bool cp1252_text = true;
  const CodePageTable& cp1252 = code_page_table(Encoding::cp1252);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (is_letter_or_digit(c) || c == ' ') ++ascii;
    if (is_ebcdic_letter_or_digit(byte)) ++ebcdic_characters;
    if (is_ebcdic_letter_or_digit(byte) || byte == ebcdic_blank) ++ebcdic;
    if (byte >= first_upper_byte && byte < first_latin1_character) {
      c1_bytes = true;
      cp1252_text = cp1252_text && cp1252[byte].length > 0;
    }
  }
  if (ebcdic_characters >= fewest_ebcdic_characters &&
      ebcdic_share_parts * ebcdic >= ebcdic_share_at_least * bytes.size() &&
      ascii_share_parts * ascii <= bytes.size()) {
    return Encoding::cp037;
  }
  if (ascii == 0) return std::nullopt;
  if (!c1_bytes) return Encoding::latin1;
  if (cp1252_text) return Encoding::cp1252;
  return std::nullopt;
}

}  // namespace zel
