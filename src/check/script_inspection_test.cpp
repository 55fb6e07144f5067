/*
 * Checks that inspect_script ties each entry to its stretch of script text and its place in the
 * file, and that it notes the bytes the loader hides. Each SourceCase is written to a temporary
 * file, inspected and compared item by item, then compiled again without a source map and compared
 * with the first result. A separate test covers carriage returns and the byte-order mark.
 */
#include "check/script_inspection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "io/line_input.h"
#include "script/compiled_script.h"
#include "support/test_support.h"

namespace zel::check {
namespace {

using test_support::TempFolder;

struct ItemAt {
  std::string text;  // the stretch of script text the entry was made from
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

struct SourceCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  std::string what;
  std::string file;
  std::vector<ItemAt> items;
};

class ScriptSources : public testing::TestWithParam<SourceCase> {};

TEST_P(ScriptSources, EachItemKnowsWhereItStands) {
  const SourceCase& c = GetParam();
  TempFolder folder;
  const std::string name = folder.write("script", c.file);
  const auto inspection = std::make_unique<ScriptInspection>();
  // An empty result means the file was opened and read; a stop while compiling is told separately,
  // in compile_stop.
  ASSERT_FALSE(inspect_script(name, *inspection));
  ASSERT_FALSE(inspection->compile_stop);
  // Asserted rather than expected, as the loop below indexes both lists up to this count.
  ASSERT_EQ(inspection->script.entry_count, c.items.size());
  for (std::size_t i = 0; i < c.items.size(); ++i) {
    EXPECT_EQ(item_text(*inspection, i), c.items[i].text) << "item " << i + 1;
    const script::CharacterOrigin origin = item_origin(*inspection, i);
    EXPECT_EQ(origin.line, c.items[i].line) << "item " << i + 1;
    EXPECT_EQ(origin.column, c.items[i].column) << "item " << i + 1;
  }

  // Keeping the map changes nothing of what zel compiles.
  auto plain = std::make_unique<script::CompiledScript>();
  auto script_file = std::make_unique<InputFile>();
  test_support::open_into(*script_file, name);
  std::array<char, script::script_line_size> line_buffer;
  std::array<char, script::script_text_size> text;
  script::compile_script_file(*script_file, line_buffer, text, *plain);
  test_support::close_input(*script_file);
  EXPECT_EQ(plain->entries, inspection->script.entries);
  EXPECT_EQ(plain->separator.given, inspection->script.separator.given);
  EXPECT_EQ(text, inspection->text);
}

// A line break becomes a comma in the script text, while origins keep the file's own line and
// column. In empty_literal_passes_over_two the literal takes columns 1 to 5, the comma at 6 and
// the 1 at 7 are passed over, and the next item begins at 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptSources,
    testing::Values(
        SourceCase{
            "comments_count_as_lines", "!a comment\n1:5,7:9\n", {{"1:5", 2, 1}, {"7:9", 2, 5}}},
        SourceCase{"directive_removed", "K;\n1:5\n  m2:3\n", {{"1:5", 2, 1}, {"  m2:3", 3, 1}}},
        SourceCase{"directive_takes_the_next_line_s_first", "K\n1:5\n", {{":5", 2, 2}}},
        SourceCase{
            "literal_over_two_lines", "\"ab\ncd\",@3\n", {{"\"ab,cd\"", 1, 1}, {"@3", 2, 5}}},
        SourceCase{
            "empty_line_s_comma_begins_an_item", "1:2\n\n3:4\n", {{"1:2", 1, 1}, {",3:4", 2, 1}}},
        SourceCase{"literal_never_closed", "1:2\n\"abc\n", {{"1:2", 1, 1}, {"\"abc", 2, 1}}},
        SourceCase{"empty_literal_passes_over_two",
                   "\"\",x\",12:20\n",
                   {{"\"\",x\"", 1, 1}, {"2:20", 1, 8}}},
        SourceCase{"trailing_blanks_trimmed", "1:2   \n\t3:4\n", {{"1:2", 1, 1}, {"\t3:4", 2, 1}}}),
    [](const testing::TestParamInfo<SourceCase>& param_info) { return param_info.param.what; });

TEST(ScriptInspection, CarriageReturnsThatCutALineAndAByteOrderMark) {
  TempFolder folder;
  // The literal is split after the mark because a hex escape takes in every hex digit that follows
  // it: the 1 of 1:2 would become part of the last escape.
  const std::string name = folder.write("script",
                                        "\xef\xbb\xbf"
                                        "1:2\r\n3:4\r5:6\n7:8\r\n");
  const auto inspection = std::make_unique<ScriptInspection>();
  ASSERT_FALSE(inspect_script(name, *inspection));
  EXPECT_TRUE(inspection->hidden.byte_order_mark);
  ASSERT_EQ(inspection->hidden.cut_lines.size(), 1u);  // a CR before the line feed cuts nothing
  EXPECT_EQ(inspection->hidden.cut_lines[0].line, 2u);
  EXPECT_EQ(inspection->hidden.cut_lines[0].column, 4u);
  EXPECT_EQ(inspection->hidden.cut_lines[0].rest, "5:6");
}

}  // namespace
}  // namespace zel::check
