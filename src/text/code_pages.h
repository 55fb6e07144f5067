// The encodings a record may come in, and how their bytes become UTF-8: single-byte code pages
// by a table, UTF-8 itself by a check of each sequence.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zel {

enum class Encoding {
  utf8,
  latin1,
  cp1252,
  cp437,
  cp850,
  // EBCDIC
  cp037,
  cp273,
  cp277,
  cp278,
  cp280,
  cp284,
  cp285,
  cp297,
  cp500,
  cp871,
  cp1047,
  // EBCDIC with the euro sign
  cp1140,
  cp1141,
  cp1142,
  cp1143,
  cp1144,
  cp1145,
  cp1146,
  cp1147,
  cp1148,
  cp1149,
};

inline constexpr std::size_t byte_values = 256;
// The first byte above ASCII, where the encodings part ways.
inline constexpr unsigned first_upper_byte = 0x80;

// The encoding a user names, in any letter case, or nothing for a name not known here.
std::optional<Encoding> encoding_named(std::string_view name);
std::string_view encoding_name(Encoding encoding);

// One byte's character as UTF-8: up to three bytes; length 0 where the code page leaves the
// byte undefined.
struct Utf8Char {
  std::uint8_t length = 0;
  std::array<char, 3> bytes{};
};
using CodePageTable = std::array<Utf8Char, byte_values>;

// The table of a single-byte encoding; UTF-8 has none, and is given Latin-1's. An EBCDIC page's
// is the table of its Latin-1 form, below.
const CodePageTable& code_page_table(Encoding encoding);

// EBCDIC pages share no byte with ASCII: a record in one is turned byte by byte into its
// Latin-1 form (a euro page's euro sign at 0xA4), where the delimiter, quotes, digits and signs are
// ASCII again, and then decoded by code_page_table.
bool is_ebcdic(Encoding encoding);
const std::array<unsigned char, byte_values>& ebcdic_as_latin1(Encoding encoding);

// The length of the valid UTF-8 sequence that text begins with, or 0 where it begins with none:
// overlong forms, surrogates, code points past U+10FFFF and cut sequences are not valid.
std::size_t utf8_sequence_length(std::string_view text);

}  // namespace zel
