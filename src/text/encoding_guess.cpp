#include "text/encoding_guess.h"

#include <cstddef>

namespace zel {

namespace {

constexpr unsigned char ebcdic_blank = 0x40;
// Below this many letters and digits, a few bytes above ASCII may be either.
constexpr std::size_t fewest_ebcdic_characters = 4;
// Latin-1's C1 controls, which cp1252 gives characters but for five.
constexpr unsigned char first_latin1_character = 0xA0;

bool is_ascii_letter_or_digit(unsigned char byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= 'a' && byte <= 'z');
}

// The letters a-i, j-r, s-z in either case and the digits, as the EBCDIC pages place them.
bool is_ebcdic_letter_or_digit(unsigned char byte) {
  const unsigned char low = byte & 0x0F;
  switch (byte & 0xF0) {
    case 0x80:
    case 0x90:
    case 0xC0:
    case 0xD0:
      return low >= 1 && low <= 9;
    case 0xA0:
    case 0xE0:
      return low >= 2 && low <= 9;
    case 0xF0:
      return low <= 9;
    default:
      return false;
  }
}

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
    if (is_ascii_letter_or_digit(byte) || byte == ' ') ++ascii;
    if (is_ebcdic_letter_or_digit(byte)) ++ebcdic_characters;
    if (is_ebcdic_letter_or_digit(byte) || byte == ebcdic_blank) ++ebcdic;
    if (byte >= first_upper_byte && byte < first_latin1_character) {
      c1_bytes = true;
      cp1252_text = cp1252_text && cp1252[byte].length > 0;
    }
  }
  // Mostly EBCDIC's characters, hardly one of ASCII's: an eighth and three quarters.
  if (ebcdic_characters >= fewest_ebcdic_characters && 4 * ebcdic >= 3 * bytes.size() &&
      8 * ascii <= bytes.size()) {
    return Encoding::cp037;
  }
  if (ascii == 0) return std::nullopt;
  if (!c1_bytes) return Encoding::latin1;
  if (cp1252_text) return Encoding::cp1252;
  return std::nullopt;
}

}  // namespace zel
