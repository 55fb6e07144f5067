/*
 * Turns an entry's 27 text columns into an Entry that says what to place or why it cannot be
 * placed. decode_entry takes the kind from the command column, reads the number fields that kind
 * uses, and then has stop_of judge them. A bad entry does not end the decoding: its cause is kept
 * in the Entry.
 */
#include "script/entry_table.h"

#include <algorithm>

#include "text/fixed_text.h"

namespace zel::script {

namespace {

EntryKind kind_of(char command) {
  switch (command) {
    case range_command:
      return EntryKind::range;
    case quoted_range_command:
      return EntryKind::quoted_range;
    case literal_command:
      return EntryKind::literal;
    case record_number_command:
      return EntryKind::record_number;
    case line_number_command:
      return EntryKind::line_number;
    case line_break_command:
      return EntryKind::line_break;
    default:
      // A blank command, as in a cleared entry, lands here too.
      return EntryKind::nothing;
  }
}

// Why an entry whose numbers are read cannot be placed, if it cannot. Three columns hold no
// number above 999, so no width or column is too large to lay out.
StopCause stop_of(const Entry& entry) {
  switch (entry.kind) {
    case EntryKind::range:
    case EntryKind::quoted_range:
      if (!entry.first_column || !entry.last_column) return StopCause::unreadable_number;
      // A last column one below the first passes as an empty range: 5 to 4 is accepted, 5 to 3 is
      // not.
      if (std::int64_t{*entry.last_column} < std::int64_t{*entry.first_column} - 1) {
        return StopCause::not_a_range;
      }
      return StopCause::none;
    case EntryKind::literal:
      if (!entry.width) return StopCause::unreadable_number;
      // These bounds also keep the copy in decode_entry inside the 27 columns.
      if (*entry.width < 0 || *entry.width > static_cast<std::int32_t>(entry_width)) {
        return StopCause::literal_too_long;
      }
      return StopCause::none;
    case EntryKind::record_number:
    case EntryKind::line_number:
      if (!entry.width) return StopCause::unreadable_number;
      if (*entry.width < 0) return StopCause::width_out_of_bounds;
      return StopCause::none;
    case EntryKind::line_break:
    case EntryKind::nothing:
      break;
  }
  return StopCause::none;
}

}  // namespace

void clear_entry_table(EntryTable& table) {
  for (ScriptEntry& entry : table.entries) fill_blanks(entry);
  table.count = 0;
}

Entry decode_entry(const ScriptEntry& columns) {
  Entry entry;
  entry.kind = kind_of(command(columns));
  entry.command = command(columns);
  std::copy_n(first_number_field(columns).begin(), number_field_width, entry.first_field.begin());
  std::copy_n(second_number_field(columns).begin(), number_field_width, entry.second_field.begin());
  if (places_columns(entry)) {
    entry.first_column = read_field(first_number_field(columns));
    entry.last_column = read_field(second_number_field(columns));
  } else if (entry.kind != EntryKind::line_break && entry.kind != EntryKind::nothing) {
    entry.width = read_field(first_number_field(columns));
  }
  entry.stop = stop_of(entry);
  if (entry.kind == EntryKind::literal && entry.stop == StopCause::none) {
    // A width above 20 runs into the columns after the text: 22 copies the 20 text columns, the
    // command C and the first column of the width's own field.
    std::copy_n(columns.begin(), *entry.width, entry.characters.begin());
  }
  return entry;
}

}  // namespace zel::script
