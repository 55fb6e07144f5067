#include "check/entry_words.h"

#include <string_view>

#include "text/visible_text.h"
#include "text/integer_field.h"

namespace zel::check {

namespace {

constexpr std::int32_t record_columns = 1024;

std::string field_text(std::span<const char, number_field_width> field) {
  return "`" + visible(std::string_view(field.data(), field.size())) + "`";
}

std::string count_words(std::int32_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string range_words(const ScriptEntry& entry, bool quoted) {
  const std::optional<ColumnRange> range = range_columns(entry);
  if (!range) return quoted ? "quoted columns, unreadable" : "columns, unreadable";
  std::string words = range->first == range->last ? "column " + std::to_string(range->first)
                                                  : "columns " + std::to_string(range->first) +
                                                        "-" + std::to_string(range->last);
  if (quoted) words += " in double quotes";
  const std::int32_t count = range->last - range->first + 1;
  if (count == 0) words += quoted ? ": two double quotes only" : ": nothing";
  if (count > 0 && range->first < 1) words += " (columns before 1 are blanks)";
  if (count > 0 && range->last > record_columns) words += " (columns after 1024 are blanks)";
  return words;
}

std::string counter_words(const ScriptEntry& entry, std::string_view counter) {
  const std::optional<std::int32_t> width = read_field(first_number_field(entry));
  if (!width) return std::string(counter) + ", width unreadable";
  std::string words = std::string(counter) + ", " + count_words(*width, "column", "columns");
  if (*width > static_cast<std::int32_t>(counter_text_width)) {
    words += " (blanks in front of its 7)";
  }
  return words;
}

std::string literal_words(const ScriptEntry& entry) {
  const std::optional<std::int32_t> length = read_field(first_number_field(entry));
  if (!length || *length < 0 || *length > static_cast<std::int32_t>(entry_width)) {
    return "literal, cannot be placed";
  }
  const std::string_view placed(entry.data(), static_cast<std::size_t>(*length));
  return "literal `" + visible(placed) + "`, " + count_words(*length, "character", "characters");
}

}  // namespace

std::optional<ColumnRange> range_columns(const ScriptEntry& entry) {
  const std::optional<std::int32_t> first = read_field(first_number_field(entry));
  const std::optional<std::int32_t> last = read_field(second_number_field(entry));
  if (!first || !last) return std::nullopt;
  return ColumnRange{*first, *last};
}

std::string entry_words(const ScriptEntry& entry) {
  switch (command(entry)) {
    case range_command:
      return range_words(entry, false);
    case quoted_range_command:
      return range_words(entry, true);
    case literal_command:
      return literal_words(entry);
    case record_number_command:
      return counter_words(entry, "record number");
    case line_number_command:
      return counter_words(entry, "line number");
    case line_break_command:
      return "line break";
    default:
      return "nothing (command column `" +
             visible(std::string_view(&entry[command_column - 1], 1)) + "`)";
  }
}

std::string stop_words(const ScriptEntry& entry, StopCause cause) {
  switch (cause) {
    case StopCause::unreadable_number: {
      const bool two = command(entry) == range_command || command(entry) == quoted_range_command;
      std::string words = "its number field " + field_text(first_number_field(entry));
      if (two) words += " or " + field_text(second_number_field(entry));
      return words + " does not read as a number";
    }
    case StopCause::not_a_range: {
      const std::optional<ColumnRange> range = range_columns(entry);
      return "its last column " + std::to_string(range ? range->last : 0) +
             " lies before its first column " + std::to_string(range ? range->first : 0);
    }
    case StopCause::literal_too_long:
      return "a literal of more than 27 characters cannot be placed";
    case StopCause::width_out_of_bounds:
      return "a counter's width cannot be below 0";
    case StopCause::line_too_long:
      return "its piece takes the output line past 512 characters";
    case StopCause::none:
      break;
  }
  return "";
}

}  // namespace zel::check
