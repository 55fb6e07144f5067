#include "text/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace zel {
namespace {

using namespace std::string_view_literals;
using Words = std::vector<std::string>;

// The two kinds of code page: one where some bytes begin two-byte characters, and one where
// every byte is a character of its own (there 0xE9 is a letter).
bool double_byte_lead(unsigned char byte) {
  return (byte >= 0x80 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
bool single_byte_lead(unsigned char /*byte*/) {
  return false;
}

Words split(std::string_view text, LeadByteTest is_lead_byte) {
  std::string bytes(text.size(), '\0');
  std::vector<std::string_view> arguments;
  split_arguments(text, is_lead_byte, bytes, arguments);
  return {arguments.begin(), arguments.end()};
}

struct SplitCase {
  std::string_view text;
  Words words;
};

TEST(CommandLineSplit, BlanksQuotesAndBackslashes) {
  const SplitCase cases[] = {
      {"", {}},
      {" \t ", {}},
      {"s d", {"s", "d"}},
      {"  s \t d  ", {"s", "d"}},
      {"s d extra words", {"s", "d", "extra", "words"}},
      // Quoted stretches: blanks kept, quotes dropped, anywhere in an argument.
      {R"("my script" d)", {"my script", "d"}},
      {R"(a"b c"d e)", {"ab cd", "e"}},
      {R"("  s  " d)", {"  s  ", "d"}},
      {R"("" d)", {"", "d"}},
      {R"(s "")", {"s", ""}},
      {R"("""" d)", {"", "d"}},
      // "" inside a stretch closes it and opens another: no quote is kept.
      {R"("a""b c" d)", {"ab c", "d"}},
      {R"("a""b" c)", {"ab", "c"}},
      {R"(s "d e)", {"s", "d e"}},
      {R"(s "d e   )", {"s", "d e   "}},
      {"s\"\t\"d", {"s\td"}},
      // Backslashes: ordinary, unless a run of them stands before a quote.
      {R"(C:\dir\s d)", {R"(C:\dir\s)", "d"}},
      {R"(a\\b d)", {R"(a\\b)", "d"}},
      {R"(a\" d)", {R"(a")", "d"}},
      {R"(a\"b d)", {R"(a"b)", "d"}},
      {R"(a\\"b c" d)", {R"(a\b c)", "d"}},
      {R"(a\\\"b d)", {R"(a\"b)", "d"}},
      {R"(a\\\\"b c")", {R"(a\\b c)"}},
      {R"("C:\dir\\" d)", {R"(C:\dir\)", "d"}},
      {R"("C:\dir\" d)", {R"(C:\dir" d)"}},
      {R"(\ d)", {R"(\)", "d"}},
      {R"(s d\)", {"s", R"(d\)"}},
      // A carriage return ends the text, inside a stretch too.
      {"s d\r extra", {"s", "d"}},
      {"s \"d\rx\" y", {"s", "d"}},
      {"\r s d", {}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(split(c.text, double_byte_lead), c.words) << c.text;
    EXPECT_EQ(split(c.text, single_byte_lead), c.words) << c.text;
  }
}

TEST(CommandLineSplit, LeadBytesOfTheCodePage) {
  struct CodePageCase {
    std::string_view text;
    Words double_byte;
    Words single_byte;
  };
  const CodePageCase cases[] = {
      // 0x95 0x5C is one character whose second byte is a backslash: it escapes nothing.
      {"\"\x95\x5C\" d", {"\x95\x5C", "d"}, {"\x95\" d"}},
      // A second byte that is a quote or a blank is part of the character.
      {"\x81\" d", {"\x81\"", "d"}, {"\x81 d"}},
      {"\x81  d", {"\x81 ", "d"}, {"\x81", "d"}},
      // On a single-byte code page 0xE9 is a letter (e acute) and the quote after it closes.
      {"\"caf\xE9\" d", {"caf\xE9\" d"}, {"caf\xE9", "d"}},
      {"s caf\xE9", {"s", "caf\xE9"}, {"s", "caf\xE9"}},
      // Bytes outside the lead-byte ranges are characters on both kinds.
      {"\"\xA0\xDF\xFD\" d", {"\xA0\xDF\xFD", "d"}, {"\xA0\xDF\xFD", "d"}},
      // A lead byte that ends the text stands alone.
      {"s d\x81", {"s", "d\x81"}, {"s", "d\x81"}},
  };
  for (const CodePageCase& c : cases) {
    EXPECT_EQ(split(c.text, double_byte_lead), c.double_byte) << c.text;
    EXPECT_EQ(split(c.text, single_byte_lead), c.single_byte) << c.text;
  }
}

TEST(CommandLineSplit, WhatFollowsTheCommandName) {
  const SplitCase cases[] = {
      {"zel s d", {"s", "d"}},
      {"zel\ts d", {"s", "d"}},
      {"zel", {}},
      {"zel ", {}},
      {R"("C:\Program Files\zel.exe" s d)", {"s", "d"}},
      // The name's quotes group as in any word; nothing in it is escaped.
      {R"("C:\tools\"zel s d)", {"s", "d"}},
      {R"(C:\tools\zel.exe "my s" d)", {"my s", "d"}},
      {R"("unclosed s d)", {}},
      {R"(zel"" s d)", {"s", "d"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(split(after_command_name(c.text, single_byte_lead), single_byte_lead), c.words)
        << c.text;
  }
  // A name's two-byte character may end in a byte that looks like a blank or a quote.
  EXPECT_EQ(split(after_command_name("\x81 zel s d", double_byte_lead), double_byte_lead),
            (Words{"s", "d"}));
  EXPECT_EQ(split(after_command_name("\x81 zel s d", single_byte_lead), single_byte_lead),
            (Words{"zel", "s", "d"}));
}

}  // namespace
}  // namespace zel
