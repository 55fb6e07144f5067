#include "script/script_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_fixture_test_support.h"
#include "run/run_state.h"
#include "script/entry_table.h"
#include "text/fixed_text.h"

namespace zel {
namespace {

using test_support::CapturedHandle;
using test_support::TempFolder;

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
  void SetUp() override {
    output_ = std::make_unique<CapturedHandle>(folder_, "stdout");
    run_->output.handle = output_->handle();
    clear_entry_table(run_->entry_table);
  }

  void set_script_text(std::string_view text) {
    ASSERT_LE(text.size(), text_buffer_size);
    fill_blanks(run_->text_buffer);
    std::copy(text.begin(), text.end(), run_->text_buffer.begin());
  }

  // The entries made from a script text, each as its 27 columns.
  std::vector<std::string> compile(std::string_view text) {
    set_script_text(text);
    const std::int32_t count = compile_script(*run_);
    EXPECT_EQ(count, run_->entry_table.count);
    std::vector<std::string> entries;
    for (std::int32_t i = 0; i < count; ++i) {
      entries.emplace_back(as_text(run_->entry_table.entries[static_cast<std::size_t>(i)]));
    }
    return entries;
  }

  TempFolder folder_;
  std::unique_ptr<zel::Run> run_ = test_support::make_run();
  std::unique_ptr<CapturedHandle> output_;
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
  EXPECT_EQ(output_->bytes(), "");
}

TEST_F(ScriptParser, TwoHundredItemsFit) {
  const std::vector<std::string> entries = compile(repeated("1:1,", entry_table_size));
  EXPECT_EQ(entries.size(), entry_table_size);
}

TEST_F(ScriptParser, StopsWithTheirMessage) {
  const struct {
    std::string text;
    std::string_view output;
  } cases[] = {
      {"1:5,\",", "Error missing \" \r\n"},
      {"\"\",", "Error missing \" \r\n"},
      {"\"", "Error missing \" \r\n"},
      {"\"\",\"", "Error missing \" \r\n"},
      {repeated("1:1,", entry_table_size + 1), "Error in script-file\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    CapturedHandle output(folder_, "stop");
    run_->output.handle = output.handle();
    set_script_text(c.text);
    EXPECT_EQ(test_support::run_end_status([&] { compile_script(*run_); }), 2);
    EXPECT_EQ(output.bytes(), c.output);
  }
}

}  // namespace
}  // namespace zel
