/*
 * Writes small script files to a temporary folder, loads them and compares the whole script text
 * and separator, blanks included. One fixture holds the buffers and is reused for each case, so
 * every load resets them first.
 */
#include "script/script_loader.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "io/early_end.h"
#include "io/line_input.h"
#include "script/compiled_script.h"
#include "support/test_support.h"
#include "text/fixed_text.h"

namespace zel::script {
namespace {

using test_support::TempFolder;

// One file and what loading it must leave behind.
struct LoadCase {
  std::string what;
  std::string file;
  std::string text;  // before the blanks that fill the rest of the script text
  bool separator_given = false;
  char separator = '?';  // what it is when no directive sets it
};

class ScriptLoader : public testing::Test {
 protected:
  // Blanks the text first, as load_script requires; the '?' shows whether a directive set the
  // separator.
  void load(const std::string& file) {
    name_ = folder_.write("script", file);
    test_support::open_into(*script_file_, name_);
    fill_blanks(script_text_);
    separator_ = {false, '?'};
    load_script(*script_file_, line_buffer_, script_text_, separator_);
  }

  // Also closes the file when a load throws. After the table test it closes one already closed,
  // which close_input has to accept.
  void TearDown() override { test_support::close_input(*script_file_); }

  TempFolder folder_;
  std::unique_ptr<InputFile> script_file_ = std::make_unique<InputFile>();
  std::array<char, script_line_size> line_buffer_;
  std::array<char, script_text_size> script_text_;
  Separator separator_;
  std::string name_;
};

TEST_F(ScriptLoader, JoinsLinesAndTakesTheDirective) {
  const std::string a510(510, 'a');
  const std::string b509(509, 'b');
  // The directive takes three joined characters whatever they are: "k" and "1:5" join to "k,1:5,",
  // lose "k,1" and leave ":5,". In the last case 3 + 511 + 510 is exactly 1024.
  const LoadCase cases[] = {
      {"one line", "1:5\n", "1:5,"},
      {"empty file", "", ""},
      {"comments in column 1 only", "!dropped\n !x\n!\n", " !x,"},
      {"an empty line adds its comma", "a\n\nb\n", "a,,b,"},
      {"trailing blanks trimmed, leading kept", "1:5   \n  2:3\n", "1:5,  2:3,"},
      {"a tab is not trimmed", "1:5\t  \n", "1:5\t,"},
      {"a line is cut at 513 before trimming",
       std::string(510, 'x') + std::string(10, ' ') + "yyy\n2:3\n",
       std::string(510, 'x') + ",2:3,"},
      {"K and a character", "K;\n1:5\n", "1:5,", true, ';'},
      {"k alone takes the comma", "k\n1:5\n", ":5,", true, ','},
      {"K and more on its line", "K;1:5\n", ":5,", true, ';'},
      {"K and a blank takes the comma", "K \n1:5\n", ":5,", true, ','},
      {"K, a blank and one more", "K x\n1:5\n", ",1:5,", true, ' '},
      {"K not on the first line", "1:5\nK;\n", "1:5,K;,"},
      {"a blank before K", " K;\n1:5\n", " K;,1:5,"},
      {"a comment before K", "! note\nK;\n1:5\n", "1:5,", true, ';'},
      {"K alone in the script", "K;\n", "", true, ';'},
      {"exactly 1024 joined", "K;\n" + a510 + "\n" + b509 + "\n", a510 + "," + b509 + ",", true,
       ';'},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    load(c.file);
    std::string expected = c.text;
    // Padding to full size also proves that the shift after a directive leaves blanks at the end.
    expected.resize(script_text_size, ' ');
    EXPECT_EQ(as_text(script_text_), expected);
    EXPECT_EQ(separator_.given, c.separator_given);
    EXPECT_EQ(separator_.character, c.separator);
    // The next case opens the same InputFile again.
    test_support::close_input(*script_file_);
  }
}

TEST_F(ScriptLoader, AJoinedTextOver1024Stops) {
  // The first line and its comma take 513 positions and leave 511; the second needs 512.
  const std::string file = std::string(512, 'a') + "\n" + std::string(511, 'b') + "\n";
  try {
    load(file);
    ADD_FAILURE() << "no stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.message, "Error in script-file");
  }
}

}  // namespace
}  // namespace zel::script
