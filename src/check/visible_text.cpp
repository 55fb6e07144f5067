/*
 * Spells bytes out as printable ASCII. append_visible handles one byte and visible runs it over a
 * string; visible_width must agree with what append_visible writes, which is 1, 2 or 4 characters.
 */
#include "check/visible_text.h"

#include <array>

namespace zel::check {

namespace {

constexpr unsigned char first_plain = 0x20;  // the blank
constexpr unsigned char delete_byte = 0x7f;
constexpr unsigned nibble_bits = 4;
constexpr unsigned nibble_mask = 0xf;

bool is_plain(unsigned char byte) {
  return byte >= first_plain && byte < delete_byte;
}

// A result of 0 means the byte has no short name; a NUL gives the digit '0', which is not 0.
char named_escape(char byte) {
  switch (byte) {
    case '\r':
      return 'r';
    case '\n':
      return 'n';
    case '\t':
      return 't';
    case '\0':
      return '0';
    default:
      return 0;
  }
}

}  // namespace

void append_visible(std::string& out, char byte) {
  const auto code = static_cast<unsigned char>(byte);
  if (is_plain(code)) {
    out += byte;
    return;
  }
  out += '\\';
  if (const char name = named_escape(byte)) {
    out += name;
    return;
  }
  constexpr std::array<char, 16> hex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                        '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  out += 'x';
  // Two digits are written even for small values: 0x1a ends in 1a and 0x01 in 01.
  out += hex[code >> nibble_bits];
  out += hex[code & nibble_mask];
}

std::string visible(std::string_view bytes) {
  std::string out;
  for (const char byte : bytes) append_visible(out, byte);
  return out;
}

std::size_t visible_width(char byte) {
  if (is_plain(static_cast<unsigned char>(byte))) return 1;
  return named_escape(byte) != 0 ? 2 : 4;
}

}  // namespace zel::check
