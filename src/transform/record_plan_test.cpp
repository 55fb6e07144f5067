/*
 * Checks the layout derived from a script without reading a record or writing a line. Script
 * entries are put together in memory as fixed columns, decoded by decode_entry and handed to
 * derive_record_plan; the tests then look at the steps, pieces, line lengths and stop cause that
 * come back. The expectations cover how constants gather in prefixes, when neighbouring record
 * copies join, and which steps remain when an entry stops the plan.
 */
#include "transform/record_plan.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/compiled_script.h"
#include "text/fixed_text.h"

namespace zel::script {
namespace {

// An entry as the parser leaves it: text columns, the command, the two number fields.
struct EntryText {
  std::string_view text;
  char command;
  std::string_view first;
  // The default leaves the second number field blank, for commands that take one number.
  std::string_view second = "   ";
};

// Fills the table first and then decodes it with the program's own decode_entry, so an entry's
// stop cause follows from its columns and is not set by a test. A separator of 0 means that none
// is given.
std::unique_ptr<CompiledScript> script_of(std::initializer_list<EntryText> entries,
                                          char separator = 0) {
  auto script = std::make_unique<CompiledScript>();
  clear_entry_table(script->entry_table);
  for (const EntryText& entry : entries) {
    ScriptEntry& target =
        script->entry_table.entries[static_cast<std::size_t>(script->entry_table.count++)];
    assign_text(std::span<char>(target).first(command_column - 1), entry.text);
    column(target, command_column) = entry.command;
    assign_text(std::span<char>(target).subspan(first_field_column - 1, 3), entry.first);
    assign_text(std::span<char>(target).subspan(second_field_column - 1, 3), entry.second);
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    script->entries[i] = decode_entry(script->entry_table.entries[i]);
  }
  script->entry_count = entries.size();
  script->separator = {separator != 0, separator};
  return script;
}

std::unique_ptr<RecordPlan> plan_of(const CompiledScript& script) {
  auto plan = std::make_unique<RecordPlan>();
  derive_record_plan(script, *plan);
  return plan;
}

// Cuts at prefix_length, because the bytes after it may be left from an earlier step: add_step
// resets the length but not the array.
std::string prefix_of(const PlanStep& step) {
  return {step.prefix.data(), step.prefix_length};
}

// Range 1 to 3, the literal ab, record number in 3, line break, quoted range 5 to 6, line
// number in 2, with the semicolon between the pieces.
TEST(RecordPlan, WorkedExampleLaysOutEveryPieceOnce) {
  const auto script = script_of({{"1:3", ':', "  1", "  3"},
                                 {"ab", 'C', "  2"},
                                 {"@3", '@', "  3"},
                                 {"\\", '\\', "   "},
                                 {"m5:6", 'm', "  5", "  6"},
                                 {"%2", '%', "  2"}},
                                ';');
  const auto plan = plan_of(*script);
  ASSERT_EQ(plan->piece_count, 6u);
  // Line from 0, column from 1, length. The range fills columns 1 to 3, a separator 4, ab 5 and 6,
  // a separator 7, the record number 8 to 10 and a separator 11, so the line break stands at 12
  // with length 0. The separator after the break opens the second line, which puts the quoted
  // range at column 2.
  const std::vector<std::vector<int>> pieces{{0, 1, 3},  {0, 5, 2}, {0, 8, 3},
                                             {0, 12, 0}, {1, 2, 4}, {1, 7, 2}};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const EntryPiece& piece = plan->pieces[i];
    EXPECT_EQ((std::vector<int>{piece.line, piece.column, piece.length}), pieces[i]) << i;
  }
  // The separator, the literal and the next separator are one prefix; the quote after the
  // line's first separator joins them too.
  const auto steps = plan_steps(*plan);
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0].source, StepSource::record);
  EXPECT_EQ(steps[1].source, StepSource::record_number);
  EXPECT_EQ(prefix_of(steps[1]), ";ab;");
  // Offsets count from 0, so this prefix begins in column 4, right after the three copied columns.
  EXPECT_EQ(steps[1].at, 3);
  EXPECT_EQ(steps[2].action, StepAction::complete_line);
  // 3 + 1 + 2 + 1 + 3 + 1: the separator before the line break still belongs to the line being
  // completed.
  EXPECT_EQ(steps[2].length, 11);
  EXPECT_EQ(prefix_of(steps[3]), ";\"");
  EXPECT_EQ(steps[3].from, 4);
  EXPECT_EQ(steps[3].length, 2);
  EXPECT_EQ(prefix_of(steps[4]), "\";");
  EXPECT_EQ(steps[5].length, 8);
  EXPECT_EQ(plan->columns_read, 6u);
  EXPECT_EQ(plan->stop, StopCause::none);
}

TEST(RecordPlan, LongConstantsAndBlankRunsSpanSteps) {
  // A 20-character literal, blanks before column 1 of a range, a counter wider than its text.
  const auto plan = plan_of(*script_of(
      {{"abcdefghijklmnopqrst", 'C', " 20"}, {"-30:2", ':', "-30", "  2"}, {"@9", '@', "  9"}}));
  std::string constants;
  std::size_t blanks = 0;
  for (const PlanStep& step : plan_steps(*plan)) {
    constants += prefix_of(step);
    // A completing step has blanks as its source too, but its length is the whole line's and would
    // spoil the sum.
    if (step.source == StepSource::blanks && step.action != StepAction::complete_line) {
      blanks += step.length;
    }
  }
  EXPECT_EQ(constants + std::string(blanks, ' '),
            "abcdefghijklmnopqrst" + std::string(31 + 2, ' '));
  EXPECT_EQ(plan->columns_read, 2u);
  EXPECT_EQ(plan_steps(*plan).back().length, 20 + 33 + 9);
}

// An entry that cannot be evaluated ends the plan after the lines before it; the line it is
// in goes.
TEST(RecordPlan, AStoppingEntryBecomesTheLastStep) {
  const struct {
    const char* what;
    std::unique_ptr<CompiledScript> script;
    std::size_t lines_before;
    std::size_t entries_before;
    StopCause cause = StopCause::line_too_long;
  } cases[] = {
      {"a field that does not read", script_of({{"", ':', "  1", "  x"}}), 0, 0,
       StopCause::unreadable_number},
      {"no range", script_of({{"", ':', "  1", " 10"}, {"", '\\', ""}, {"", 'm', "  5", "  3"}}), 1,
       2, StopCause::not_a_range},
      {"literal too long", script_of({{"", '\\', ""}, {"", 'C', " 28"}}), 1, 1,
       StopCause::literal_too_long},
      {"negative width", script_of({{"", '@', "  1"}, {"", '%', " -1"}}), 0, 1,
       StopCause::width_out_of_bounds},
      {"past column 512",
       script_of({{"", ':', "  1", "500"},
                  {"", '\\', ""},
                  {"", ':', "  1", "500"},
                  {"", ':', "  1", " 13"}}),
       1, 3},
      {"its separator past column 512",
       script_of({{"", ':', "  1", "500"}, {"", ':', "  1", " 12"}, {"", ':', "  1", "  1"}}, ';'),
       0, 1},
  };
  for (const auto& c : cases) {
    const auto plan = plan_of(*c.script);
    const auto steps = plan_steps(*plan);
    ASSERT_FALSE(steps.empty()) << c.what;
    EXPECT_EQ(plan->stop, c.cause) << c.what;
    EXPECT_EQ(steps.back().action, StepAction::stop) << c.what;
    std::size_t lines = 0;
    for (const PlanStep& step : steps) lines += step.action == StepAction::complete_line;
    EXPECT_EQ(lines, c.lines_before) << c.what;
    EXPECT_EQ(plan->line_count, c.lines_before) << c.what;
    // Entries laid out before the stop keep their pieces even when their line is dropped: where
    // the second line reaches 500 + 13 = 513, entry 3 still counts although its copy step is gone.
    EXPECT_EQ(plan->piece_count, c.entries_before) << c.what;
  }
}

TEST(RecordPlan, RecordColumnsThatGoOnAreOneCopy) {
  const auto joined = plan_of(*script_of({{"", ':', "  1", "  8"}, {"", ':', "  9", "  9"}}));
  // The second range starts at offset 8, where the first copy ends, so it lengthens that step; the
  // other step completes the line.
  ASSERT_EQ(plan_steps(*joined).size(), 2u);
  EXPECT_EQ(plan_steps(*joined)[0].length, 9);
  // Not across constant bytes (here the separators), nor back to columns already copied.
  const auto apart = plan_of(*script_of(
      {{"", ':', "  1", "  8"}, {"", 'C', "  0"}, {"", ':', "  9", "  9"}, {"", ':', "  9", "  9"}},
      ';'));
  // The literal of width 0 places nothing, but the separators around it become the next copy's
  // prefix: three copies and the completion.
  EXPECT_EQ(plan_steps(*apart).size(), 4u);
  const auto again = plan_of(*script_of({{"", ':', "  1", "  8"}, {"", ':', "  1", "  8"}}));
  // The second range starts at offset 0 and not at 8, so it needs its own copy.
  EXPECT_EQ(plan_steps(*again).size(), 3u);
}

TEST(RecordPlan, ALineOf512CharactersDoesNotStop) {
  // 500 + 1 + 11 = 512, with no separator after the last entry. The plan stops above the limit,
  // not at it.
  const auto plan = plan_of(*script_of({{"", ':', "  1", "500"}, {"", ':', "  1", " 11"}}, ';'));
  EXPECT_EQ(plan->stop, StopCause::none);
  EXPECT_EQ(plan_steps(*plan).back().length, 512);
}

}  // namespace
}  // namespace zel::script
