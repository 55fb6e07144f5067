// A program's options as a table, each defined once: its name, the value --help shows after
// it, the group it stands in, and its help sentence; beside it, keyed by the name, its item in
// the manual page. The parser asks the table which options take a value, --help's list of
// options is made from it, and the build writes the manual page's options section from both.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace zel {

enum class OptionValue {
  none,
  needed,        // after "=" or as the next argument
  after_equals,  // optional, and only after "=": the option alone keeps its own meaning
};

struct OptionRow {
  std::string_view name;
  // As --help writes it after the name: " N", "[=FORM]" or nothing, which tells what the
  // option takes too (see option_takes).
  std::string_view value = {};
  // The heading of the options it is listed with; a group's rows stand together.
  std::string_view group;
  // --help's sentence, its lines without their indent. Empty where the option is told in the
  // sentence of the option told_with names, or, told_with empty too, where --help leaves it out.
  std::string_view help = {};
  std::string_view told_with = {};
};

// Nothing where --help shows no value, a value that may be left out where it shows one in
// brackets, and else one the option needs.
constexpr OptionValue option_takes(const OptionRow& row) {
  if (row.value.empty()) return OptionValue::none;
  if (row.value.starts_with("[=")) return OptionValue::after_equals;
  return OptionValue::needed;
}

// An option's item in the manual page's options section, in mdoc: what follows the option's
// name in the item's head (its value, another name for it), and the item's paragraphs. An
// option another item's head names, as "--help, -h", has none of its own.
struct OptionManualItem {
  std::string_view name;
  std::string_view head;
  std::string_view text;
};

// The row of the option of that name, or none.
const OptionRow* option_row(std::span<const OptionRow> rows, std::string_view name);

// --help's list of options, under their groups' headings: each option with a sentence of its
// own on a line, the sentences from sentence_column on; an option and its value too long for
// the gap stand on a line of their own.
void append_option_lines(std::string& out, std::span<const OptionRow> rows,
                         std::size_t sentence_column);

}  // namespace zel
