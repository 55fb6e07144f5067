/*
 * Runs likely_encoding over short byte strings, with at least one for each outcome: cp037,
 * Latin-1, cp1252 and nothing.
 */
#include "text/encoding_guess.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace zel {
namespace {

TEST(EncodingGuess, NamesTheEncodingTheBytesLookLike) {
  struct Case {
    std::string_view what;
    std::string_view bytes;
    std::optional<Encoding> likely;
  };
  // The last case only just fails as EBCDIC: 7 of its 9 bytes are EBCDIC letters, which passes
  // three quarters (28 >= 27), but its blank and "a" exceed an eighth (16 > 9).
  const std::vector<Case> cases = {
      {"a Latin-1 letter among ASCII ones", "M\xFCller", Encoding::latin1},
      {"cp1252 quotes", "\x93quoted\x94", Encoding::cp1252},
      {"a byte cp1252 leaves undefined",
       "a\x81"
       "b",
       std::nullopt},
      {"upper bytes alone", "\xFC\xE9", std::nullopt},
      {"EBCDIC letters, digits and blanks", "\xC8\x85\x93\x93\x96\x40\xF1\xF2", Encoding::cp037},
      {"EBCDIC digits of a number", "\xF0\xF0\xF4\xF2", Encoding::cp037},
      {"too few EBCDIC characters to tell", "\xF1\xE9", std::nullopt},
      {"Latin-1 letters in the range of EBCDIC's, among ASCII ones", "caf\xE9 cr\xE8me",
       Encoding::latin1},
      {"Latin-1 text of upper letters mostly", "\xC9\xC9\xC9\xC9\xC9\xC9\xC9 a", Encoding::latin1},
  };
  for (const Case& c : cases) EXPECT_EQ(likely_encoding(c.bytes), c.likely) << c.what;
}

}  // namespace
}  // namespace zel
