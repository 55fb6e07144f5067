/*
 * Turns bytes into printable text, with append_visible as the single place that spells out an
 * escape. visible and show apply it to each byte, and visible_utf8 to what it does not copy whole.
 * append_ruler reads the offsets that show recorded to number the columns.
 */
#include "text/visible_text.h"

#include <array>

#include "text/code_pages.h"

namespace zel {

namespace {

constexpr unsigned char first_plain = 0x20;  // the blank
constexpr unsigned char delete_byte = 0x7f;
constexpr unsigned nibble_bits = 4;
constexpr unsigned nibble_mask = 0xf;

bool is_plain(unsigned char byte) {
  return byte >= first_plain && byte < delete_byte;
}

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
      // Tells the caller there is no name; NUL's own name is the character '0', which is not 0.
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
  out += hex[code >> nibble_bits];
  out += hex[code & nibble_mask];
}

std::string visible(std::string_view bytes) {
  std::string out;
  for (const char byte : bytes) append_visible(out, byte);
  return out;
}

std::string visible_utf8(std::string_view bytes) {
  std::string out;
  while (!bytes.empty()) {
    const std::size_t length = utf8_sequence_length(bytes);
    // C1 controls are U+0080 to U+009F: C2 80 to C2 9F.
    const bool c1_control = length == 2 && static_cast<unsigned char>(bytes[0]) == 0xC2 &&
                            static_cast<unsigned char>(bytes[1]) < 0xA0;
    if (length > 1 && !c1_control) {
      out.append(bytes.substr(0, length));
      bytes.remove_prefix(length);
    } else {
      // One byte at a time, so a C1 control takes two rounds: C2 85 becomes \xc2\x85.
      append_visible(out, bytes[0]);
      bytes.remove_prefix(1);
    }
  }
  return out;
}

Shown show(std::string_view bytes) {
  Shown shown;
  for (const char byte : bytes) {
    // Taken before the append, since an escape is two or four characters wide: a, tab, b start at
    // 0, 1 and 3.
    shown.starts.push_back(shown.text.size());
    append_visible(shown.text, byte);
  }
  return shown;
}

void append_ruler(std::string& out, const Shown& shown, std::string_view indent) {
  std::string tens(shown.text.size(), ' ');
  std::string ones(shown.text.size(), ' ');
  for (std::size_t c = 1; c <= shown.starts.size(); ++c) {
    const std::size_t at = shown.starts[c - 1];
    ones[at] = static_cast<char>('0' + c % 10);
    if (c % 10 == 0) {
      // Column 100 gives 10, placed so that its last digit stands above the first character of
      // that column.
      const std::string number = std::to_string(c / 10);
      if (at + 1 >= number.size()) tens.replace(at + 1 - number.size(), number.size(), number);
    }
  }
  // With no tens at all the search gives npos, and npos + 1 is 0, so the whole string goes.
  tens.erase(tens.find_last_not_of(' ') + 1);
  if (!tens.empty()) out += std::string(indent) + tens + "\n";
  out += std::string(indent) + ones + "\n";
}

}  // namespace zel
