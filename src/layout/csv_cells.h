// Reading CSV text row by row, for layout files: fields split at commas, double-quoted fields
// with doubled quotes inside, rows ending with CR LF or LF, or with CR in a file without LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zel::layout {

struct CsvCursor {
  std::string_view text;
  std::size_t at = 0;
  std::size_t line = 1;  // the line the next row begins on
  // In a file without line feeds, as older systems write: a CR elsewhere is data.
  bool carriage_returns_end_lines = false;
};

// The cells of the next row, with the line it began on; false at the end of the text. Throws
// a LayoutError for a quoted field that is never closed or has bytes after its closing quote.
bool next_csv_row(CsvCursor& cursor, std::vector<std::string>& cells, std::size_t& row_line);

}  // namespace zel::layout
