// A record layout: the fields of a fixed-width record, where each stands and what it holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/joined_text.h"

namespace zel::layout {

// The most bytes a record may have, without its line end; a longer one is an error, never cut.
// Fields must end within it.
inline constexpr std::size_t longest_record = std::size_t{1} << 20;

// The most implied decimal places a number field may have.
inline constexpr unsigned most_decimals = 30;

enum class FieldType { text, integer, decimal, date, raw, skip, national, datetime, time };

struct FieldTypeName {
  std::string_view name;
  FieldType type;
  bool in_layout_files;  // national comes from a copybook's PIC N alone
};

// Every field type with its name, in the order messages list them.
inline constexpr std::array<FieldTypeName, 9> field_type_names = {{
    {"text", FieldType::text, true},
    {"integer", FieldType::integer, true},
    {"decimal", FieldType::decimal, true},
    {"date", FieldType::date, true},
    {"datetime", FieldType::datetime, true},
    {"time", FieldType::time, true},
    {"raw", FieldType::raw, true},
    {"skip", FieldType::skip, true},
    {"national", FieldType::national, false},
}};

// A part of a date pattern that is not there.
inline constexpr std::size_t absent_part = static_cast<std::size_t>(-1);

// A date pattern such as YYYYMMDD or DD.MM.YY, or one of a date and time or a time alone: where
// the digits of each part stand, and the literal characters between them.
struct DateFormat {
  // As written, with its tokens in capitals: Y, M, D, J (a day of the year), H, I (minutes) or
  // S at each digit's place, the literals as they stand.
  std::string pattern = "YYYYMMDD";
  std::string digit_places = "99999999";  // 9 where a digit stands, a blank at a literal
  std::size_t year_at = 0;
  std::size_t year_digits = 4;  // 2: the century comes from the pivot
  std::size_t month_at = 4;
  std::size_t day_at = 4 + 2;
  std::size_t day_of_year_at = absent_part;
  std::size_t hour_at = absent_part;
  std::size_t minute_at = absent_part;
  std::size_t second_at = absent_part;
  // Only a year, a month and a day: the pattern the fast date writer takes.
  [[nodiscard]] bool is_plain_date() const {
    return day_of_year_at == absent_part && hour_at == absent_part && year_at != absent_part;
  }
  [[nodiscard]] bool has_date() const { return year_at != absent_part; }
};

// How a number of characters marks its thousands and its decimal point.
enum class NumberStyle : std::uint8_t {
  plain,          // 1234.56
  grouped,        // 1,234.56 or 1234.56
  decimal_comma,  // 1.234,56 or 1234,56
};

// No padding beyond blanks.
inline constexpr char no_pad = ' ';

// How the digits of a number field are stored.
enum class NumberStorage {
  display,               // as characters: digits, a sign before or after them, a point
  overpunch,             // zoned: digits, one of which carries the sign in its zone
  packed,                // two digits a byte, the sign in the last half-byte
  binary,                // a big-endian integer of 2, 4, 8 or 16 bytes
  little_endian_binary,  // the same, its lowest byte first
  hex_float,             // hexadecimal floating point of 4 or 8 bytes, as mainframes store it
  ieee_float,            // IEEE 754 binary floating point of 4 or 8 bytes, big-endian
};

// Which digit of an overpunched number carries the sign.
enum class SignPlace { trailing, leading };

// The longest overpunched or packed number field, in bytes: longer than any such number a
// record format has.
inline constexpr std::size_t longest_stored_number = 64;

// Two-digit years below this are 20YY, the others 19YY.
inline constexpr int two_digit_year_pivot = 69;

// What a field without a name is called, before its number in the layout: column_7.
inline constexpr std::string_view unnamed_field_prefix = "column_";

struct Field {
  std::string name;        // as written in the header row, made unique
  std::string given_name;  // as the layout gives it
  std::size_t first = 0;   // the first byte's offset in the record, from 0
  std::size_t length = 1;
  FieldType type = FieldType::text;
  unsigned decimals = 0;  // implied decimal places of a number without a point
  unsigned scale = 0;     // zeros the stored digits stand before (a picture's P after them)
  DateFormat date;
  NumberStorage storage = NumberStorage::display;
  SignPlace sign_place = SignPlace::trailing;  // of an overpunched number
  bool is_signed = true;  // of a binary number: two's complement rather than unsigned
  NumberStyle number_style = NumberStyle::plain;
  bool open_end = false;           // runs to the end of each record
  char pad = no_pad;               // a padding byte trimmed from the value's ends as blanks are
  std::vector<std::string> nulls;  // values written as an empty field
  std::size_t layout_line = 0;     // where the layout file describes it
  std::string note;  // what --explain tells beyond the columns, such as what a field redefines
  std::size_t record_type = 0;  // in the layout's record_types, where it has any
};

// A test a record must pass to be of a record type: its columns begin with the value (or one of
// the others), and hold blanks or low-values (NUL) past it. A record too short for them is read
// as ending in blanks.
struct RecordTest {
  std::size_t first = 0;
  std::string value;  // as the record's text holds it: an EBCDIC record's in its Latin-1 form
  std::size_t layout_line = 0;
  std::size_t width = 0;  // of the columns, at least the values'
  std::vector<std::string> other_values;
};

// One kind of record in a file of several, such as a header, a detail or a trailer: a record
// is of the first type whose tests it all passes. Each type is written as a CSV file of its own
// fields. A layout table names them in its record column; a copybook's 01 records and
// REDEFINES items become them where a segment id field tells which one a record holds.
struct RecordType {
  std::string name;  // letters, digits, _ and -: a file name on every system
  std::vector<RecordTest> tests;
  std::size_t layout_line = 0;  // of its first field
  // Of a segment of a hierarchy: the type its records belong under, and the fields of its
  // ancestors (in the layout's fields) that its rows begin with, as their last records hold
  // them.
  std::optional<std::size_t> parent;
  std::vector<std::size_t> carried;
};

// An item of a copybook as the record holds it, for a user to set beside a compiler's listing.
struct RecordItem {
  int level = 1;
  std::string name;        // empty for FILLER
  std::size_t first = 0;   // its first occurrence's first byte, from 0
  std::size_t length = 0;  // one occurrence's bytes, slack bytes included
  std::size_t occurs = 0;  // 0 without OCCURS
  std::size_t line = 0;    // where the copybook describes it
  std::string_view usage;  // of an elementary item: DISPLAY, COMP-3, ...
};

// A table whose number of entries each record gives in a field before it. The layout places
// every entry; a record with fewer has its missing entries' fields empty, and the fields after
// the table as many entries nearer.
struct VariableTable {
  std::string name;             // as the layout gives it
  std::size_t count_field = 0;  // in the layout's fields
  std::size_t first = 0;        // the first byte of the table, as the layout places it
  std::size_t entry_length = 0;
  std::size_t least = 0;
  std::size_t most = 0;
  std::size_t layout_line = 0;
};

enum class LayoutForm {
  start_length,           // column,start,length with starts from 0
  start_length_from_one,  // the same, whose first start is 1: starts from 1
  first_last,             // name,first,last: columns from 1, both ends included
  widths,                 // name,width: each field after the one before, from column 1
  copybook,               // a record description in COBOL
};

struct Layout {
  std::vector<Field> fields;  // in layout order, skipped fields too
  LayoutForm form = LayoutForm::first_last;
  std::size_t extent = 0;  // the end of the last column any field reads, from 0
  // The last field runs to each record's end: extent is then where it starts, and no record
  // is longer than the layout.
  bool open_end = false;
  // The length of a record as the layout describes it, where it does (a copybook's); 0 where
  // it does not. With variable tables, the length with every entry.
  std::size_t record_length = 0;
  std::vector<RecordItem> items;      // a copybook's, in the order written
  std::vector<VariableTable> tables;  // in the order of the record, none within another
  // None where every record is of the one kind the fields describe.
  std::vector<RecordType> record_types;
};

// Packed and binary numbers hold any byte, a line feed too: they need records of a known length.
bool has_binary_fields(const Layout& layout);

// What makes a layout file unusable: where, and what was expected there.
struct LayoutError {
  std::size_t line = 0;  // 0: the file as a whole
  std::string message;
};

// Throws the LayoutError of the line with the message joined from its pieces, built in one
// place rather than at each of the many places a layout can be wrong.
[[noreturn]] void fail_layout(std::size_t line, std::initializer_list<TextPiece> message);

std::string_view type_name(FieldType type);

}  // namespace zel::layout
