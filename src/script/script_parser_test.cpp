#include "script/script_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/early_end.h"
#include "script/entry_table.h"
#include "script/script_loader.h"
#include "text/fixed_text.h"

namespace zel::script {
namespace {

// An entry's 27 columns from its parts: text columns 1-20, command column, two number fields.
std::string entry(std::string_view text, char command, std::string_view first,
                  std::string_view second) {
  EXPECT_LE(text.size(), 20u);
  EXPECT_EQ(first.size(), 3u);
  EXPECT_EQ(second.size(), 3u);
  std::string columns(text);
  columns.resize(20, ' ');
  return columns + command + std::string(first) + std::string(second);
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

class ScriptParser : public testing::Test {
 protected:
  // The script text as the loader leaves it: the text, then blanks.
  void compile_text(std::string_view text) {
    ASSERT_LE(text.size(), script_text_size);
    std::string script_text(text);
    script_text.resize(script_text_size, ' ');
    clear_entry_table(*table_);
    compile_script(script_text, *table_);
  }

  // The entries made from a script text, each as its 27 columns.
  std::vector<std::string> compile(std::string_view text) {
    compile_text(text);
    std::vector<std::string> entries;
    for (std::int32_t i = 0; i < table_->count; ++i) {
      entries.emplace_back(as_text(table_->entries[static_cast<std::size_t>(i)]));
    }
    return entries;
  }

  std::unique_ptr<EntryTable> table_ = std::make_unique<EntryTable>();
};

TEST_F(ScriptParser, EntriesColumnByColumn) {
  const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  const std::string thousand = repeated("abcdefghi,", 100);
  const struct {
    std::string text;
    std::vector<std::string> entries;
  } cases[] = {
      {"12:20,M5:9,\"abc\",%3,@4,\\,",
       {entry("12:20", ':', " 12", " 20"), entry("M5:9", 'm', "  5", "  9"),
        entry("abc", 'C', "  3", "   "), entry("%3", '%', "  3", "   "),
        entry("@4", '@', "  4", "   "), entry("\\", '\\', "   ", "   ")}},
      {"", {}},
      // The second of two commas begins the next item.
      {"1:5,,7:9,", {entry("1:5", ':', "  1", "  5"), entry(",7:9", ':', " ,7", "  9")}},
      {"1:5,,,7:9,",
       {entry("1:5", ':', "  1", "  5"), entry(",", ':', "   ", "  ,"),
        entry("7:9", ':', "  7", "  9")}},
      {"1:5, ,7:9,",
       {entry("1:5", ':', "  1", "  5"), entry("", ':', "   ", "   "),
        entry("7:9", ':', "  7", "  9")}},
      // Literals end at a quote directly before a comma.
      {"\"a\"b\",", {entry("a\"b", 'C', "  3", "   ")}},
      {"\"\"\",", {entry("\"", 'C', "  1", "   ")}},
      {"\"abc,def\",", {entry("abc,def", 'C', "  7", "   ")}},
      {"\"abc,", {entry("abc", 'C', "  3", "   ")}},
      {"\",abc,", {entry(",abc", 'C', "  4", "   ")}},
      // A quote and a comma right after the opening quote: the literal runs to the next quote.
      {"\"\",x\",12:20,", {entry("\",x\"", 'C', "  4", "   "), entry("2:20", ':', "  2", " 20")}},
      {"\"\",\",", {entry("\",\"", 'C', "  3", "   ")}},
      // Long literals run into the command column and the number fields.
      {"\"" + thirty + "\",", {"ABCDEFGHIJKLMNOPQRSTC 30YZ0"}},
      {"\"" + thousand + "\",", {"abcdefghi,abcdefghi,C***efg"}},
      // "m" travels with the digits of the first column.
      {"m:20,", {entry("m:20", 'm', "  m", " 20")}},
      {"m1:5,", {entry("m1:5", 'm', "  1", "  5")}},
      {"M12:20,", {entry("M12:20", 'm', " 12", " 20")}},
      {"m123:456,", {entry("m123:456", 'm', "123", "456")}},
      {"m1234:5,", {entry("m1234:5            m", 'm', "234", "  5")}},
      // Numbers of more than three characters run on to the left.
      {"12:3000,", {entry("12:3000", ':', " 13", "000")}},
      {"@1234,", {entry("@1234", '1', "234", "   ")}},
      {"@12345678901234567890123456,", {repeated("456", 9)}},
      {"%,", {entry("%", '%', "   ", "   ")}},
      {"\\5,", {entry("\\5", '\\', "  5", "   ")}},
      // The first character decides, with no blanks skipped.
      {" 12:20,", {entry(" 12:20", ':', " 12", " 20")}},
      {"  12:20,", {entry("  12:20", ' ', " 12", " 20")}},
      {" @3,", {entry(" @3", ':', "   ", " @3")}},
      {"7,", {entry("7", ':', "   ", "  7")}},
      {"1:5,K;,", {entry("1:5", ':', "  1", "  5"), entry("K;", ':', "   ", " K;")}},
      {"abcdefghijklmnopqrstC12,", {"abcdefghijklmnopqrstC12    "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(compile(c.text), c.entries);
  }
}

TEST_F(ScriptParser, TwoHundredItemsFit) {
  const std::vector<std::string> entries = compile(repeated("1:1,", entry_table_size));
  EXPECT_EQ(entries.size(), entry_table_size);
}

TEST_F(ScriptParser, StopsWithTheirMessage) {
  const struct {
    std::string text;
    std::string_view message;
  } cases[] = {
      {"1:5,\",", "Error missing \" "},
      {"\"\",", "Error missing \" "},
      {"\"", "Error missing \" "},
      {"\"\",\"", "Error missing \" "},
      {repeated("1:1,", entry_table_size + 1), "Error in script-file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    try {
      compile_text(c.text);
      ADD_FAILURE() << "no stop";
    } catch (const Stop& stop) {
      EXPECT_EQ(stop.message, c.message);
    }
  }
}

}  // namespace
}  // namespace zel::script
