/*
 * Splits CSV text into rows of cells, one row a call, with the CsvCursor carrying the offset and
 * line number from call to call. A cell that opens with a quote is unescaped byte by byte, and
 * another is cut straight out of the text. Both must stop at a comma or a row end, after which the
 * cursor moves past the line end.
 */
#include "layout/csv_cells.h"

#include "layout/layout.h"

namespace zel::layout {

namespace {

constexpr char quote = '"';

// A CR ends the row before a LF, as the text's last byte, or anywhere when the cursor's flag is
// set; otherwise it is data and stays in its cell.
bool at_row_end(const CsvCursor& cursor) {
  if (cursor.at >= cursor.text.size()) return true;
  const char c = cursor.text[cursor.at];
  if (c == '\n') return true;
  if (c != '\r') return false;
  return cursor.carriage_returns_end_lines || cursor.at + 1 == cursor.text.size() ||
         cursor.text[cursor.at + 1] == '\n';
}

void skip_row_end(CsvCursor& cursor) {
  if (cursor.at < cursor.text.size() && cursor.text[cursor.at] == '\r') ++cursor.at;
  if (cursor.at < cursor.text.size() && cursor.text[cursor.at] == '\n') ++cursor.at;
  ++cursor.line;
}

std::string quoted_cell(CsvCursor& cursor, std::size_t row_line) {
  std::string cell;
  ++cursor.at;  // the opening quote
  for (;;) {
    if (cursor.at >= cursor.text.size()) {
      // Reported at the row's first line, as the cursor has by now run to the end of the text.
      throw LayoutError{row_line, "a quoted field is never closed; expected its closing quote"};
    }
    const char c = cursor.text[cursor.at++];
    // A line end inside quotes belongs to the value but still counts, so later rows keep their
    // right line numbers.
    if (c == '\n' || (c == '\r' && cursor.carriage_returns_end_lines)) ++cursor.line;
    if (c != quote) {
      cell += c;
    } else if (cursor.at < cursor.text.size() && cursor.text[cursor.at] == quote) {
      cell += quote;
      ++cursor.at;
    } else {
      break;
    }
  }
  if (!at_row_end(cursor) && cursor.text[cursor.at] != ',') {
    throw LayoutError{cursor.line, "expected a comma or the end of the line after a closing quote"};
  }
  return cell;
}

}  // namespace

bool next_csv_row(CsvCursor& cursor, std::vector<std::string>& cells, std::size_t& row_line) {
  cells.clear();
  if (cursor.at >= cursor.text.size()) return false;
  row_line = cursor.line;
  for (;;) {
    if (cursor.at < cursor.text.size() && cursor.text[cursor.at] == quote) {
      cells.push_back(quoted_cell(cursor, row_line));
    } else {
      const std::size_t begin = cursor.at;
      while (!at_row_end(cursor) && cursor.text[cursor.at] != ',') ++cursor.at;
      cells.emplace_back(cursor.text.substr(begin, cursor.at - begin));
    }
    if (at_row_end(cursor)) break;
    // Another cell always follows a comma, an empty one at the row's end: "a," gives two cells.
    ++cursor.at;  // the comma
  }
  skip_row_end(cursor);
  return true;
}

}  // namespace zel::layout
