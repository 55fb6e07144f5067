// What a layout and a CSV style come to for each record: the written fields in order, with
// what each byte asks of a text field, and how many bytes a row may take.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/csv_style.h"
#include "convert/plain_fields.h"
#include "layout/layout.h"
#include "text/code_pages.h"

namespace zel::layout {

// What a byte of a text field asks for as it is written.
enum ByteClass : std::uint8_t {
  plain_byte = 0,  // copied
  csv_byte = 1,    // copied, and the field quoted: the delimiter, a quote, CR, LF
  upper_byte = 2,  // above ASCII: decoded or checked
  nul_byte = 3,    // a NUL, which no CSV field holds
};

// How a field is written: straight by its type, or through the forms its layout gives beyond
// the type (padding, null tokens, grouped digits, a time), which fields without them never pay
// for. Stored numbers that fit 64 bits are read into their value (packed, binary, zoned in
// EBCDIC); the others go as integer or decimal.
enum class WriteRoute : std::uint8_t {
  text,
  integer,
  decimal,
  date,
  raw,
  skip,
  national,
  formed,
  packed,
  binary,
  zoned,
  plain_integer,  // display digits, no implied places or P scaling: tried a word at a time
  plain_decimal,  // display digits and a point, no P scaling: likewise
};

inline constexpr std::uint32_t no_date_words = ~std::uint32_t{0};

struct WrittenField {
  std::size_t first = 0;
  std::size_t length = 0;
  FieldType type = FieldType::text;
  WriteRoute route = WriteRoute::text;
  unsigned decimals = 0;
  unsigned scale = 0;
  const DateFormat* date = nullptr;
  NumberStorage storage = NumberStorage::display;
  SignPlace sign_place = SignPlace::trailing;
  bool is_signed = true;
  NumberStyle number_style = NumberStyle::plain;
  char pad = no_pad;
  std::uint32_t nulls_at = 0;  // the field's null tokens in the plan's list
  std::uint32_t null_count = 0;
  std::size_t layout_index = 0;              // the field in the layout
  std::uint32_t date_words = no_date_words;  // a plain date's pattern as words, in the plan
};

// A variable table as each record places it: its count, read where the tables before it
// leave that field, and the bytes of its entries.
struct PlannedTable {
  WrittenField count;
  std::size_t count_tables_before = 0;  // the tables before the count field
  std::size_t first = 0;                // with every entry of the tables before it
  std::size_t entry_length = 0;
  std::size_t least = 0;
  std::size_t most = 0;
};

// Where a written field stands among the variable tables: after some of them, and perhaps in
// an entry of the next.
inline constexpr std::size_t in_no_table = ~std::size_t{0};
struct TablePlace {
  std::size_t tables_before = 0;
  std::size_t table = in_no_table;
  std::size_t entry = 0;
};

struct RowPlan {
  std::vector<WrittenField> fields;
  // With variable tables only: fields stand where each record's counts put them.
  std::vector<PlannedTable> tables;
  std::vector<TablePlace> places;  // by field
  CsvStyle style;
  std::array<std::uint8_t, byte_values> byte_class{};
  const CodePageTable* code_page = nullptr;  // nothing for UTF-8
  // For an EBCDIC record: each byte's Latin-1 form, which its text is read as.
  const std::array<unsigned char, byte_values>* ebcdic = nullptr;
  // The byte ranges, from first to end, in order and apart, that packed and binary numbers of
  // the value routes read and no other field does; none where the fields move with variable
  // tables.
  std::vector<std::pair<std::size_t, std::size_t>> number_spans;
  // Columns are UTF-8 characters rather than bytes. Never where packed or binary numbers are
  // read: their bytes are no text.
  bool character_columns = false;
  // Words of eight delimiters and quotes, which a text field's bytes are compared with eight at
  // a time, beside a test for control bytes that finds a CR, a LF or a NUL. A line feed ends a
  // line, but records of a given length may hold one, and names of the header row too.
  std::uint64_t delimiter_word = 0;
  std::uint64_t quote_word = 0;
  std::size_t row_bound = 0;  // the most bytes one row can take, its line end included
  // The line end's one or two bytes, in a room of two that a row stores at once.
  std::array<char, 2> line_end_bytes{};
  std::size_t field_bound = 0;           // the most bytes one field can take
  std::vector<std::string> null_tokens;  // of every field, each field's after another's
  std::vector<DateWords> date_words;     // of plain dates of one word to two
  bool open_end = false;                 // the last field runs to each record's end
  // The end of the furthest field: a record at least this long holds every field whole. None
  // where the last field runs to each record's end.
  std::size_t reach = 0;
};

// The field as a row writes it; index is its place in the layout.
WrittenField written_field(const Field& field, std::size_t index);

// The most bytes a field of this length can be written as, in any way.
std::size_t field_size_bound(std::size_t length, unsigned decimals);

RowPlan plan_rows(const Layout& layout, const CsvStyle& style);

}  // namespace zel::layout
