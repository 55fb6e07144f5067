/*
 * Holds utf8_sequence_length and the encoding names to their contracts. The sequence check is
 * tested twice: against a hand-written table of boundary cases, and against decoded_length, a
 * slower second implementation that builds the code point and then judges it. The sweep feeds both
 * the same byte strings and counts where they differ, so an error has to be in both to pass
 * unseen. The name test goes from a name to its encoding and back through the canonical name.
 */
#include "text/code_pages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel {
namespace {

using namespace std::string_literals;

struct SequenceCase {
  std::string what;
  // A std::string, not a C string, so that the NUL case keeps its one byte; built from a plain
  // literal it would be empty and expect 0.
  std::string text;
  std::size_t length;
};

// The cases mostly come in pairs on either side of a limit: ED 9F BF is U+D7FF and valid, ED A0 80
// is U+D800 and not.
TEST(Utf8SequenceLength, NamedSequences) {
  const std::vector<SequenceCase> cases = {
      {"empty", "", 0},
      {"ASCII, the rest not looked at", "a\xff", 1},
      {"NUL", "\0"s, 1},
      {"two bytes, the lowest", "\xC2\x80", 2},
      {"two bytes, the highest", "\xDF\xBF", 2},
      {"overlong two bytes C0", "\xC0\x80", 0},
      {"overlong two bytes C1", "\xC1\xBF", 0},
      {"three bytes, the lowest", "\xE0\xA0\x80", 3},
      {"overlong three bytes", "\xE0\x9F\xBF", 0},
      {"the last before the surrogates", "\xED\x9F\xBF", 3},
      {"the first surrogate", "\xED\xA0\x80", 0},
      {"the last surrogate", "\xED\xBF\xBF", 0},
      {"the first after the surrogates", "\xEE\x80\x80", 3},
      {"U+FFFF", "\xEF\xBF\xBF", 3},
      {"four bytes, the lowest", "\xF0\x90\x80\x80", 4},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", 4},
      {"U+110000", "\xF4\x90\x80\x80", 0},
      {"lead F5", "\xF5\x80\x80\x80", 0},
      {"five-byte lead", "\xF8\x88\x80\x80\x80", 0},
      {"FF", "\xFF", 0},
      {"a lone continuation byte", "\x80", 0},
      {"two bytes cut", "\xC3", 0},
      {"three bytes cut after two", "\xE2\x82", 0},
      {"four bytes cut after three", "\xF0\x9F\x98", 0},
      {"a continuation that is ASCII", "\xC3\x41", 0},
      {"a continuation that is a lead", "\xE2\xC3\xA9", 0},
      {"the third byte not a continuation", "\xE2\x82\x41", 0},
      {"the fourth byte not a continuation", "\xF0\x9F\x98\xC0", 0},
      {"a valid sequence, then more", "\xC3\xA9\xC3\xA9", 2},
  };
  for (const SequenceCase& c : cases) {
    EXPECT_EQ(utf8_sequence_length(c.text), c.length) << c.what;
  }
}

// UTF-8's definition read the other way: decode the bits, then ask whether the code point is
// one that takes exactly this many bytes.
std::size_t decoded_length(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // The leads are tested from the highest down, so each branch needs only its lower bound; what
  // falls through to the end is 0x80 to 0xBF, a continuation byte with no lead.
  if (lead >= 0xF8) return 0;
  if (lead >= 0xF0) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = 3;
  } else if (lead >= 0xC0) {
    length = 2;
  } else {
    return 0;
  }
  // Must come before the loop, which reads text[1] up to text[length - 1] unchecked. Longer text
  // is fine: bytes after the first sequence are ignored.
  if (text.size() < length) return 0;
  // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  // C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
  std::uint32_t code_point = lead & (0x7FU >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0U) != 0x80U) return 0;
    code_point = code_point << 6U | (next & 0x3FU);
  }
  // Indexed by length: the smallest code point that needs that many bytes. E0 9F BF decodes to
  // 0x7FF, below 0x800, so it is overlong; entries 0 and 1 only pad the index.
  constexpr std::array<std::uint32_t, 5> least = {0, 0, 0x80, 0x800, 0x10000};
  if (code_point < least[length]) return 0;
  if (code_point >= 0xD800 && code_point <= 0xDFFF) return 0;
  if (code_point > 0x10FFFF) return 0;
  return length;
}

// Every sequence of up to three bytes, and the four-byte ones at the edges of each byte's range.
TEST(Utf8SequenceLength, AgreesWithADecoderOnEveryShortSequence) {
  std::size_t disagreements = 0;
  const auto check = [&](const std::string& text) {
    const std::size_t expected = decoded_length(text);
    if (utf8_sequence_length(text) == expected) return;
    // Each disagreement is counted but only the first ten are printed, since one wrong branch
    // could fail for many thousands of strings.
    if (++disagreements <= 10) {
      std::string hex;
      for (const char c : text) hex += std::to_string(static_cast<unsigned char>(c)) + " ";
      ADD_FAILURE() << "bytes " << hex << "expected length " << expected;
    }
  };
  std::string text;
  for (unsigned a = 0; a < byte_values; ++a) {
    check(std::string(1, static_cast<char>(a)));
    for (unsigned b = 0; b < byte_values; ++b) {
      // The braces list the characters themselves, so a zero byte stays in the string and its
      // length is exact.
      check({static_cast<char>(a), static_cast<char>(b)});
      // Only the leads E0 to EF start three-byte sequences; going on for the other leads would add
      // many strings that the shorter ones already decide.
      if (a < 0xE0 || a > 0xEF) continue;
      for (unsigned c = 0; c < byte_values; ++c) {
        check({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
      }
    }
  }
  // 0x7F and 0xC0 lie just outside the continuation range, 0x80 and 0xBF are its ends. The second
  // byte still takes all 256 values, because the limits after F0 (0x90) and F4 (0x8F) fall on it.
  constexpr std::array<unsigned char, 6> edges = {0x00, 0x7F, 0x80, 0xA5, 0xBF, 0xC0};
  for (unsigned a = 0xF0; a < byte_values; ++a) {
    for (unsigned b = 0; b < byte_values; ++b) {
      for (const unsigned char c : edges) {
        for (const unsigned char d : edges) {
          check({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                 static_cast<char>(d)});
        }
      }
    }
  }
  EXPECT_EQ(disagreements, 0U);
}

TEST(EncodingNamed, NamesInAnyCaseAndTheirCanonicalName) {
  struct NameCase {
    std::string_view name;
    Encoding encoding;
  };
  const std::vector<NameCase> known = {
      {"utf-8", Encoding::utf8},    {"UTF8", Encoding::utf8},
      {"Latin1", Encoding::latin1}, {"ISO-8859-1", Encoding::latin1},
      {"cp1252", Encoding::cp1252}, {"Windows-1252", Encoding::cp1252},
      {"CP437", Encoding::cp437},   {"IBM850", Encoding::cp850},
      {"IBM273", Encoding::cp273},  {"cp1149", Encoding::cp1149},
  };
  for (const NameCase& c : known) {
    SCOPED_TRACE(c.name);
    // ASSERT leaves the test at the first name that is not read as expected.
    ASSERT_EQ(encoding_named(c.name), c.encoding);
    // The canonical name reads back as the same encoding.
    EXPECT_EQ(encoding_named(encoding_name(c.encoding)), c.encoding);
  }
  // Near misses: a known name cut short or run on, a trailing blank, a number without its prefix.
  for (const std::string_view unknown :
       {"", "utf", "utf-88", "latin", "ebcdic", "cp1252 ", "273"}) {
    EXPECT_EQ(encoding_named(unknown), std::nullopt) << '"' << unknown << '"';
  }
}

}  // namespace
}  // namespace zel
