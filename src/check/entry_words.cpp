/*
 * Puts script entries into words: entry_words says what an entry places, and stop_words why it
 * ends the run. The first chooses by the entry's kind and hands over to a helper for ranges,
 * counters or literals; the second chooses by the cause it is given. Both return fragments without
 * a full stop, for the caller to build into a line. Numbers that could not be read are missing
 * optionals, so they are tested before use or given a stand-by value.
 */
#include "check/entry_words.h"

#include <string_view>

#include "io/line_input.h"
#include "text/joined_text.h"
#include "text/visible_text.h"

namespace zel::check {

namespace {

// Shows the field as it stands in the script, since it is quoted when it does not read as a
// number.
std::string field_text(const script::NumberField& field) {
  return joined({"`", visible(std::string_view(field.data(), field.size())), "`"});
}

std::string count_words(std::int32_t count, std::string_view one, std::string_view many) {
  return joined({count, " ", count == 1 ? one : many});
}

std::string range_words(const script::Entry& entry) {
  const bool quoted = entry.kind == script::EntryKind::quoted_range;
  if (!entry.first_column || !entry.last_column) {
    return quoted ? "quoted columns, unreadable" : "columns, unreadable";
  }
  const std::int32_t first = *entry.first_column;
  const std::int32_t last = *entry.last_column;
  std::string words =
      first == last ? joined({"column ", first}) : joined({"columns ", first, "-", last});
  if (quoted) words += " in double quotes";
  // 5-17 gives 13 columns and 5-4 gives 0, which is allowed and places nothing, or just the two
  // quotes. A negative count, as for 5-2, adds no remark here; stop_words explains it.
  const std::int32_t count = last - first + 1;
  if (count == 0) words += quoted ? ": two double quotes only" : ": nothing";
  // For 0-5 the count is 6, and column 0 comes out as a blank. An empty range gets no such remark,
  // as it has no columns to fill.
  if (count > 0 && first < 1) words += " (columns before 1 are blanks)";
  if (count > 0 && last > static_cast<std::int32_t>(record_width)) {
    append_joined(words, {" (columns after ", record_width, " are blanks)"});
  }
  return words;
}

std::string counter_words(const script::Entry& entry, std::string_view counter) {
  if (!entry.width) return joined({counter, ", width unreadable"});
  std::string words = joined({counter, ", ", count_words(*entry.width, "column", "columns")});
  // A width of 10 leaves 10 - 7 = 3 blanks in front. The 7 is fixed text, so it has to change
  // along with counter_text_width.
  if (*entry.width > static_cast<std::int32_t>(counter_text_width)) {
    words += " (blanks in front of its 7)";
  }
  return words;
}

std::string literal_words(const script::Entry& entry) {
  // Must come before the width is used: a literal that stops the run may have no readable width,
  // and the code below reads it without a test.
  if (entry.stop != script::StopCause::none) return "literal, cannot be placed";
  return joined({"literal `", visible(script::literal_text(entry)), "`, ",
                 count_words(*entry.width, "character", "characters")});
}

}  // namespace

std::string entry_words(const script::Entry& entry) {
  // There is no default, so a compiler can warn when a new kind is not handled. An entry that
  // places nothing leaves the switch and is described by its command character.
  switch (entry.kind) {
    case script::EntryKind::range:
    case script::EntryKind::quoted_range:
      return range_words(entry);
    case script::EntryKind::literal:
      return literal_words(entry);
    case script::EntryKind::record_number:
      return counter_words(entry, "record number");
    case script::EntryKind::line_number:
      return counter_words(entry, "line number");
    case script::EntryKind::line_break:
      return "line break";
    case script::EntryKind::nothing:
      break;
  }
  return joined({"nothing (command column `", visible(std::string_view(&entry.command, 1)), "`)"});
}

std::string stop_words(const script::Entry& entry, script::StopCause cause) {
  switch (cause) {
    case script::StopCause::unreadable_number: {
      std::string words = joined({"its number field ", field_text(entry.first_field)});
      // A range has two number fields and the cause does not tell which one failed, so both are
      // quoted.
      if (script::places_columns(entry))
        append_joined(words, {" or ", field_text(entry.second_field)});
      return joined({words, " does not read as a number"});
    }
    case script::StopCause::not_a_range:
      return joined({"its last column ", entry.last_column.value_or(0),
                     " lies before its first column ", entry.first_column.value_or(0)});
    case script::StopCause::literal_too_long:
      return "a literal of more than 27 characters cannot be placed";
    case script::StopCause::width_out_of_bounds:
      return "a counter's width cannot be below 0";
    case script::StopCause::line_too_long:
      return "its piece takes the output line past 512 characters";
    case script::StopCause::none:
      break;
  }
  return "";
}

}  // namespace zel::check
