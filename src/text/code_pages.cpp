/*
 * Turns encoding names into Encoding values and back, gives each single-byte encoding a table from
 * byte to UTF-8 characters, and measures UTF-8 sequences. The tables are computed at compile time
 * from lists of code points for the upper 128 bytes, so a lookup at run time is only a choice of
 * table. UTF-8 input has no such table; its bytes are checked by utf8_sequence_length instead.
 */
#include "text/code_pages.h"

#include <algorithm>
#include <cctype>

namespace zel {

namespace {

// Bytes 0x80 to 0xFF of each single-byte code page, as the published charts give them; 0 marks
// a byte the page leaves undefined. Bytes below 0x80 are ASCII in every page here.
using UpperHalf = std::array<char32_t, byte_values - first_upper_byte>;

// Indexed by byte - 0x80. Five entries are 0, and from A0 on each code point equals its byte.
constexpr UpperHalf cp1252_upper = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,  // 88-8F
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,  // 98-9F
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0-A7
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8-AF
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0-B7
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8-BF
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0-C7
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8-CF
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0-D7
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // D8-DF
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0-E7
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8-EF
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0-F7
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // F8-FF
};

// No entry is 0, so every upper byte has a character.
constexpr UpperHalf cp437_upper = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0-B7
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8-CF
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0-D7
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8-DF
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0-E7
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8-EF
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0-F7
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8-FF
};

// Has no 0 either. It agrees with cp437 in many places but not all: byte B5 is U+00C1 here and
// U+2561 there, so neither list can stand in for the other.
constexpr UpperHalf cp850_upper = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0-B7
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8-CF
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0-D7
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8-DF
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0-E7
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8-EF
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0-F7
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8-FF
};

// NOLINTBEGIN(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers): the lead and
// continuation bits and the byte bounds of UTF-8's sequences read best as its definition gives
// them.
constexpr Utf8Char utf8_of(char32_t code_point) {
  // Three bytes are enough, since no code point in the lists above goes past U+FFFF; a larger one
  // would need a fourth branch.
  Utf8Char encoded{};
  if (code_point < 0x80) {
    encoded.length = 1;
    encoded.bytes[0] = static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    // U+00E9 becomes C3 A9: the upper bits, 3, go into the lead byte and the low six, 0x29, into
    // the second.
    encoded.length = 2;
    encoded.bytes[0] = static_cast<char>(0xC0 | (code_point >> 6));
    encoded.bytes[1] = static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    // U+20AC splits into 2, 0x02 and 0x2C, giving E2 82 AC.
    encoded.length = 3;
    encoded.bytes[0] = static_cast<char>(0xE0 | (code_point >> 12));
    encoded.bytes[1] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    encoded.bytes[2] = static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return encoded;
}

// NOLINTEND(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers)

// ASCII below first_upper_byte; above it, the page's own characters, or for Latin-1 (no page)
// the code point of each byte's value.
constexpr CodePageTable table_of(const UpperHalf* upper) {
  CodePageTable table{};
  for (char32_t byte = 0; byte < byte_values; ++byte) {
    const bool own = byte >= first_upper_byte && upper != nullptr;
    const char32_t code_point = own ? (*upper)[byte - first_upper_byte] : byte;
    // Code point 0 marks an undefined byte, except at byte 0, where it is the real NUL character.
    // An undefined byte keeps the value-initialized entry from above.
    if (code_point != 0 || byte == 0) table[byte] = utf8_of(code_point);
  }
  return table;
}

// Constants with static storage, so the references code_page_table hands out stay valid for the
// whole run.
constexpr CodePageTable latin1_table = table_of(nullptr);
constexpr CodePageTable cp1252_table = table_of(&cp1252_upper);
constexpr CodePageTable cp437_table = table_of(&cp437_upper);
constexpr CodePageTable cp850_table = table_of(&cp850_upper);

struct EncodingName {
  std::string_view name;
  Encoding encoding;
};

// The names users write for them; compared without regard to case.
constexpr std::array<EncodingName, 14> encoding_names = {{
    {"utf-8", Encoding::utf8},
    {"utf8", Encoding::utf8},
    {"latin1", Encoding::latin1},
    {"latin-1", Encoding::latin1},
    {"iso-8859-1", Encoding::latin1},
    {"iso8859-1", Encoding::latin1},
    {"cp1252", Encoding::cp1252},
    {"windows-1252", Encoding::cp1252},
    {"cp437", Encoding::cp437},
    {"ibm437", Encoding::cp437},
    {"437", Encoding::cp437},
    {"cp850", Encoding::cp850},
    {"ibm850", Encoding::cp850},
    {"850", Encoding::cp850},
}};

bool same_without_case(std::string_view a, std::string_view b) {
  // Both ends are passed, so names of different length are unequal rather than read past. The
  // casts matter because std::tolower is undefined for negative values other than EOF, which a
  // plain char above 0x7F may be.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

// The whole name must match one of the spellings, blanks and hyphens included: "CP1252" is found,
// "cp-1252" is not. An unknown or empty name gives nullopt.
std::optional<Encoding> encoding_named(std::string_view name) {
  for (const EncodingName& known : encoding_names) {
    if (same_without_case(known.name, name)) return known.encoding;
  }
  return std::nullopt;
}

// Each name returned here is also in encoding_names, so encoding_named turns it back into the same
// value. Keep that true when adding an encoding.
std::string_view encoding_name(Encoding encoding) {
  switch (encoding) {
    case Encoding::utf8:
      return "utf-8";
    case Encoding::latin1:
      return "latin1";
    case Encoding::cp1252:
      return "cp1252";
    case Encoding::cp437:
      return "cp437";
    case Encoding::cp850:
      return "cp850";
  }
  // Reached only by a value that is none of the enumerators.
  return "utf-8";
}

const CodePageTable& code_page_table(Encoding encoding) {
  switch (encoding) {
    case Encoding::cp1252:
      return cp1252_table;
    case Encoding::cp437:
      return cp437_table;
    case Encoding::cp850:
      return cp850_table;
    // UTF-8 shares the Latin-1 table, so a caller that must tell the two apart has to look at the
    // encoding itself.
    case Encoding::utf8:
    case Encoding::latin1:
      break;
  }
  return latin1_table;
}

// NOLINTBEGIN(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers): as above.
std::size_t utf8_sequence_length(std::string_view text) {
  // 0 means that no whole, valid sequence starts here: the text is empty, malformed or cut short.
  // E2 82 AC gives 3, while E2 82 alone gives 0.
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned low = 0x80;   // the bounds of the second byte, which rule out overlong forms,
  unsigned high = 0xBF;  // surrogates and code points past U+10FFFF
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 followed by 80 to 9F would encode a code point below U+0800, which fits in two bytes.
    if (lead == 0xE0) low = 0xA0;
    // ED followed by A0 or more would be a surrogate, U+D800 to U+DFFF.
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // The same pair of limits for four bytes: at least U+10000 after F0, at most U+10FFFF after
    // F4.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // A continuation byte, C0, C1 or anything from F5 up can't start a sequence.
    return 0;
  }
  // Must come before the reads below, which index up to length - 1.
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  // Starts at the third byte, as the second has had its narrower check; a two-byte sequence skips
  // the loop.
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
  }
  return length;
}
// NOLINTEND(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers)

}  // namespace zel
