/*
 * Looks options up by a linear search and prints them as help text in one pass, with last_listed
 * deciding where a heading is due.
 */
#include "text/option_rows.h"

namespace zel {

const OptionRow* option_row(std::span<const OptionRow> rows, std::string_view name) {
  for (const OptionRow& row : rows) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

void append_option_lines(std::string& out, std::span<const OptionRow> rows,
                         std::size_t sentence_column) {
  constexpr std::string_view indent = "  ";
  const OptionRow* last_listed = nullptr;
  for (const OptionRow& row : rows) {
    // Skipped before last_listed changes, so a row without help cannot open a group.
    if (row.help.empty()) continue;
    if (last_listed == nullptr || last_listed->group != row.group) {
      if (last_listed != nullptr) out += '\n';
      out += row.group;
      out += ":\n";
    }
    last_listed = &row;
    const std::size_t start = out.size();
    out += indent;
    out += row.name;
    out += row.value;
    const std::size_t written = out.size() - start;
    // Strictly less, so that a blank parts name and sentence: at column 10, 8 characters get two
    // blanks and 10 a new line.
    if (written < sentence_column) {
      out.append(sentence_column - written, ' ');
    } else {
      out += '\n';
      out.append(sentence_column, ' ');
    }
    for (const char c : row.help) {
      out += c;
      if (c == '\n') out.append(sentence_column, ' ');
    }
    out += '\n';
  }
}

}  // namespace zel
