/*
 * Checks copybook_tokens by writing its tokens with their line and column into one string and
 * comparing the whole, so a missing word, an extra one or a wrong place all fail alike. A table of
 * cases covers fixed and free format and the switch between them. A second test reads one source
 * with an open literal under both SourceFaults values.
 */
#include "layout/copybook_source.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "layout/layout.h"

namespace zel::layout {
namespace {

// The tokens as "text@line:column", blank-separated.
std::string placed(std::string_view source) {
  std::string text;
  for (const CopybookToken& token : copybook_tokens(source)) {
    if (!text.empty()) text += ' ';
    text += token.text + "@" + std::to_string(token.line) + ":" + std::to_string(token.column);
  }
  return text;
}

TEST(CopybookTokens, FixedAndFreeFormat) {
  // Six blanks put the first * in column 7, and 76 more bring the line to 83 columns, past the 72
  // where code ends.
  const std::string long_comment = "      *" + std::string(76, '*') + "\n";
  const struct {
    const char* what;
    std::string source;
    std::string_view tokens;
  } cases[] = {
      {"a comment box past column 80, columns 73 on ignored however long",
       long_comment + "       01  R." + std::string(60, ' ') + "IDENT0001 MORE\n",
       "01@2:8 R@2:12 .@2:13"},
      {"a change tag and any bytes in the sequence area",
       "CHG001 01  R.\nA-1 XY* comment\n\xC3\xA9\xC3\xA9\xC3\xA9 05 F.\n",
       "01@1:8 R@1:12 .@1:13 05@3:8 F@3:11 .@3:12"},
      {"a right-aligned sequence number is no level", "    10 01 R.\n", "01@1:8 R@1:11 .@1:12"},
      {"tabs go to stops every 8 columns", "\t01 R.\n\t\t05 F\tPIC X.\n",
       "01@1:9 R@1:12 .@1:13 05@2:17 F@2:20 PIC@2:25 X@2:29 .@2:30"},
      {"an end-of-file mark and NUL padding", "       01 R.\r\n\x1A\0\0", "01@1:8 R@1:11 .@1:12"},
      {"free where a level and its name stand in columns 1-7",
       "      * box\n01 R.\n  05 F PIC X.\n",
       "01@2:1 R@2:4 .@2:5 05@3:3 F@3:6 PIC@3:8 X@3:12 .@3:13"},
      {"free where column 7 holds no indicator, comment boxes still comments",
       "      ********\n      01 R. *> note\n", "01@2:7 R@2:10 .@2:11"},
      {"a directive switches to free format and back",
       "       01 R.\n>>SOURCE FORMAT IS FREE\n05 F PIC X.\n       >>SOURCE FORMAT FIXED\n"
       "123456 05 G.\n",
       "01@1:8 R@1:11 .@1:12 05@3:1 F@3:4 PIC@3:6 X@3:10 .@3:11 05@5:8 G@5:11 .@5:12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(placed(c.source), c.tokens);
  }
}

TEST(CopybookTokens, AnOpenLiteralIsThrownOrPassedOver) {
  constexpr std::string_view source = "       01 R.\n       05 F PIC X VALUE 'A.\n       05 G.\n";
  try {
    copybook_tokens(source);
    ADD_FAILURE() << "read without an error";
  } catch (const LayoutError& error) {
    EXPECT_EQ(error.line, 2u);
    EXPECT_EQ(error.message.substr(0, 10), "column 25:");
  }
  EXPECT_EQ(copybook_tokens(source, SourceFaults::passed_over).size(), 12u);
}

}  // namespace
}  // namespace zel::layout
