// How zel-csv writes its CSV: what the user chose on the command line.
#pragma once

#include <string_view>
#include <vector>

#include "layout/layout.h"

#include "text/ascii.h"
#include "text/code_pages.h"

namespace zel::layout {

enum class Quoting {
  needed,  // only a field that holds the delimiter, a quote, CR or LF, or kept blanks
  text,    // every text and raw field too
  all,     // every field
};

// What becomes of a value that does not read as its type or as its encoding.
enum class BadValues {
  stop,   // the run stops at the first
  keep,   // its bytes as they stand
  empty,  // an empty field
};

struct CsvStyle {
  char delimiter = ',';
  std::string_view line_end = "\r\n";
  Quoting quoting = Quoting::needed;
  bool keep_blanks = false;
  Encoding encoding = Encoding::utf8;
  bool byte_columns = false;  // UTF-8 data's columns are bytes, not characters
  BadValues bad = BadValues::stop;
  // Of every field, beside the layout's own.
  std::vector<std::string_view> null_tokens;
  NumberStyle numbers = NumberStyle::plain;  // of number fields whose layout gives no style
};

// A delimiter must not be a byte that a value is written with unquoted, nor one of CSV's own.
inline bool is_usable_delimiter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte != 0 && byte < first_upper_byte && c != '"' && c != '\r' && c != '\n' && c != '.' &&
         c != '-' && c != '+' && !is_digit(c);
}

}  // namespace zel::layout
