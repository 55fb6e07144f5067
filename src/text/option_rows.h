// A program's options as a table, each defined once: its name, the value --help shows after
// it, whether it takes one, and its help sentence. The parser asks the table which options take
// a value, --help's list of options is made from it, and the manual pages' checks read it.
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
  std::string_view value;  // as --help writes it after the name: " N", "[=FORM]" or nothing
  OptionValue takes;
  // --help's sentence, its lines without their indent. Empty where the option is told in the
  // sentence of the option told_with names, or, told_with empty too, where --help leaves it out.
  std::string_view help;
  std::string_view told_with;
};

// The row of the option of that name, or none.
const OptionRow* option_row(std::span<const OptionRow> rows, std::string_view name);

// --help's list of options: each with a sentence of its own on a line, the sentences from
// sentence_column on; an option and its value too long for the gap stand on a line of their own.
void append_option_lines(std::string& out, std::span<const OptionRow> rows,
                         std::size_t sentence_column);

}  // namespace zel
