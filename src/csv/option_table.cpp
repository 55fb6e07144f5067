#include "csv/option_table.h"

namespace zel::csv {

namespace {

constexpr std::string_view indent = "  ";
// Where the sentences begin; an option and its value too long for the gap stand on a line of
// their own.
constexpr std::size_t sentence_column = 21;

}  // namespace

const OptionRow* option_row(std::string_view name) {
  for (const OptionRow& row : option_rows) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

void append_option_lines(std::string& out) {
  for (const OptionRow& row : option_rows) {
    if (row.help.empty()) continue;
    const std::size_t start = out.size();
    out += indent;
    out += row.name;
    out += row.value;
    const std::size_t written = out.size() - start;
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

}  // namespace zel::csv
