/*
 * Builds 27-column entries by hand and checks what decode_entry makes of them, without the parser.
 * The first test tables commands against the kind and stop cause they yield; the second looks at
 * the text and numbers an entry carries.
 */
#include "script/entry_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "text/fixed_text.h"

namespace zel::script {
namespace {

// The command column and the two number fields as the parser leaves them.
Entry decoded(char command_letter, std::string_view first, std::string_view second = "   ") {
  ScriptEntry columns;
  fill_blanks(columns);
  // Twenty letters fill the columns before the command, so a literal's text shows how far it
  // reaches. The command and fields are written after this and don't overlap it.
  assign_text(std::span<char>(columns).first(command_column - 1), "abcdefghijklmnopqrst");
  column(columns, command_column) = command_letter;
  assign_text(std::span<char>(columns).subspan(first_field_column - 1, 3), first);
  assign_text(std::span<char>(columns).subspan(second_field_column - 1, 3), second);
  return decode_entry(columns);
}

TEST(DecodeEntry, KindsNumbersAndWhatStopsTheRun) {
  const struct {
    Entry entry;
    EntryKind kind;
    StopCause stop;
  } cases[] = {
      {decoded(':', "  5", "  9"), EntryKind::range, StopCause::none},
      {decoded('m', "  5", "  4"), EntryKind::quoted_range, StopCause::none},  // empty
      {decoded(':', "  5", "  3"), EntryKind::range, StopCause::not_a_range},
      {decoded(':', "  x", "  3"), EntryKind::range, StopCause::unreadable_number},
      {decoded('m', "  1", "   "), EntryKind::quoted_range, StopCause::none},  // blanks read as 0
      {decoded('C', " 27"), EntryKind::literal, StopCause::none},
      {decoded('C', " 28"), EntryKind::literal, StopCause::literal_too_long},
      {decoded('C', " -1"), EntryKind::literal, StopCause::literal_too_long},
      {decoded('@', "  0"), EntryKind::record_number, StopCause::none},
      {decoded('%', " -1"), EntryKind::line_number, StopCause::width_out_of_bounds},
      {decoded('%', "1x "), EntryKind::line_number, StopCause::unreadable_number},
      {decoded('\\', "xyz", "xyz"), EntryKind::line_break, StopCause::none},
      {decoded('Q', "xyz"), EntryKind::nothing, StopCause::none},
  };
  for (const auto& c : cases) {
    // The label is the command and first field alone, so the two ':' cases with 5 in that field
    // share one.
    SCOPED_TRACE(std::string(1, c.entry.command) + std::string(c.entry.first_field.data(), 3));
    EXPECT_EQ(c.entry.kind, c.kind);
    EXPECT_EQ(c.entry.stop, c.stop);
  }
}

TEST(DecodeEntry, ALiteralKeepsTheCharactersItPlaces) {
  // The command and the length stand in columns 21 to 24 of a literal of 27 characters.
  const Entry entry = decoded('C', " 27", "uvw");
  // 20 letters, the command, three characters of length and the three of the second field make
  // exactly 27.
  EXPECT_EQ(literal_text(entry), "abcdefghijklmnopqrstC 27uvw");
  // One more than the entry's 27 columns: the text comes back empty, not cut.
  EXPECT_EQ(literal_text(decoded('C', " 28")), "");
  // Bounds outside any sensible line still decode as written; a range leaves width unset.
  const Entry range = decoded(':', " -3", "999");
  EXPECT_EQ(range.first_column, -3);
  EXPECT_EQ(range.last_column, 999);
  EXPECT_EQ(range.width, std::nullopt);
}

}  // namespace
}  // namespace zel::script
