/*
 * Turns the CSV text of a layout file into a Layout, or throws a LayoutError that carries the line
 * at fault. read_layout strips the padding and a byte-order mark, finds the header row, has
 * header_columns map names to cell positions, and picks one of three forms from that map. Each
 * later row that is not blank becomes one Field, filled by small readers that take a trimmed cell
 * and return a value or end in fail_layout. Their order matters: later ones look at the type,
 * length and storage that earlier ones set. Checks of the layout as a whole, and unique names,
 * follow the last row.
 */
#include "layout/layout_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>

#include "layout/csv_cells.h"
#include "layout/date_format.h"
#include "layout/record_types.h"
#include "layout/unique_names.h"
#include "text/ascii.h"
#include "text/code_pages.h"
#include "text/whole_number.h"

namespace zel::layout {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Strips blanks and tabs only, so a line end inside a quoted cell stays. The result is a view into
// the argument and must not outlive it; text of blanks alone gives an empty view.
std::string_view trimmed(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// Where each known column of the header stands; nothing for a column it lacks.
struct HeaderColumns {
  std::optional<std::size_t> column, start, length;  // the start,length form
  std::optional<std::size_t> name, first, last;      // the first,last form
  std::optional<std::size_t> width;                  // the name,width form
  // Optional in every form. A column that is absent reads as an empty cell, for which read_type,
  // read_decimals, the format readers, read_nulls and read_pad each have a default.
  std::optional<std::size_t> type, decimals, format, null, pad;
  // Of a file of several record types: the field's type, and the value its columns hold in
  // every record of that type, if they tell the type.
  std::optional<std::size_t> record, value;
};

HeaderColumns header_columns(const std::vector<std::string>& cells, std::size_t line) {
  HeaderColumns header;
  // Pairs each name with the address of its place in the local header, so one loop can fill them
  // all. A new column needs an entry here and a larger array size. The value column is left out
  // because it counts only beside a record column.
  const std::array<std::pair<std::string_view, std::optional<std::size_t>*>, 13> known = {{
      {"column", &header.column},
      {"start", &header.start},
      {"length", &header.length},
      {"name", &header.name},
      {"first", &header.first},
      {"last", &header.last},
      {"type", &header.type},
      {"decimals", &header.decimals},
      {"format", &header.format},
      {"record", &header.record},
      {"width", &header.width},
      {"null", &header.null},
      {"pad", &header.pad},
  }};
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const std::string name = lower_case(trimmed(cells[k]));
    for (const auto& [known_name, place] : known) {
      if (name != known_name) continue;
      // Names are compared in lower case, so Type and TYPE are the same column given twice.
      // Without this test the later one would silently win.
      if (place->has_value()) {
        fail_layout(line, {"the header row names the column ", name, " twice"});
      }
      *place = k;
    }
  }
  // Without record types a value column is only a note, ignored as before.
  for (std::size_t k = 0; header.record && k < cells.size(); ++k) {
    // This needs a pass of its own after the first one: the record column may stand to the right
    // of value, and header.record is settled only once all the cells have been seen.
    if (lower_case(trimmed(cells[k])) != "value") continue;
    if (header.value) fail_layout(line, {"the header row names the column value twice"});
    header.value = k;
  }
  const bool start_length = header.column && header.start && header.length;
  const bool first_last = header.name && header.first && header.last;
  // Only these two complete forms exclude each other. A width column beside either of them is no
  // error; read_layout then takes the other form and leaves the width unread.
  if (start_length && first_last) {
    fail_layout(line,
                {"the header row names both column,start,length and name,first,last; keep the "
                 "columns of one form"});
  }
  if (!start_length && !first_last && !(header.name && header.width)) {
    fail_layout(line,
                {"expected a header row with the columns column,start,length, name,first,last or "
                 "name,width (type, decimals, format, null and pad if you like)"});
  }
  return header;
}

// Gives an empty view both for a column the header lacks and for a row that ends before it, so
// short rows need no special case. The view points into cells, so whatever must outlast the row
// has to be copied.
std::string_view cell_at(const std::vector<std::string>& cells, std::optional<std::size_t> place) {
  if (!place || *place >= cells.size()) return {};
  return trimmed(cells[*place]);
}

// A whole number, at least least and at most a record's length, or nothing.
std::optional<std::size_t> whole_number(std::string_view text, std::size_t least) {
  const std::optional<std::size_t> value = whole_number_in<std::size_t>(text);
  if (!value || *value < least || *value > longest_record) return {};
  return value;
}

// The empty-cell message is reached for a start or a first column only: read_layout tests an empty
// length, last column or width beforehand, since there it means a field that runs to the record's
// end.
std::size_t read_number(std::string_view text, std::size_t least, std::string_view what,
                        std::size_t line) {
  if (text.empty()) {
    fail_layout(line,
                {"no ", what, "; expected a whole number from ", least, " to ", longest_record});
  }
  if (const std::optional<std::size_t> value = whole_number(text, least)) return *value;
  fail_layout(line, {"the ", what, " \"", text, "\" is not a whole number from ", least, " to ",
                     longest_record});
}

FieldType read_type(std::string_view text, std::size_t line) {
  if (text.empty()) return FieldType::text;
  const std::string lower = lower_case(text);
  for (const FieldTypeName& known : field_type_names) {
    // A type that is in the table but not marked for layout files is refused like an unknown word.
    if (known.in_layout_files && lower == known.name) return known.type;
  }
  fail_layout(line, {"the type \"", text,
                     "\" is none of text, integer, decimal, date, datetime, time, raw and skip"});
}

bool is_number(FieldType type) {
  return type == FieldType::integer || type == FieldType::decimal;
}

unsigned read_decimals(std::string_view text, FieldType type, std::size_t line) {
  if (text.empty()) return 0;
  const std::optional<std::size_t> value = whole_number_in<std::size_t>(text);
  if (!value || *value > most_decimals) {
    fail_layout(line, {"decimals \"", text, "\" is not a whole number from 0 to ", most_decimals});
  }
  // A 0 is accepted for every type, because it says the same as an empty cell; only a count above
  // 0 needs a number field.
  if (*value != 0 && !is_number(type)) {
    fail_layout(line, {"decimals are for integer and decimal fields; this field's type is ",
                       type_name(type)});
  }
  return static_cast<unsigned>(*value);
}

// How a number's digits are stored, as its format says: as characters by default.
NumberStorage read_storage(std::string_view text, Field& field, std::size_t line) {
  // Besides returning the storage, this sets sign_place, number_style or is_signed on the field,
  // as one format word can settle both. Words are matched in lower case, so Packed and packed are
  // the same.
  const std::string lower = lower_case(text);
  if (lower.empty()) return NumberStorage::display;
  if (lower == "overpunch" || lower == "overpunch-leading") {
    field.sign_place = lower == "overpunch" ? SignPlace::trailing : SignPlace::leading;
    return NumberStorage::overpunch;
  }
  // These two change how the characters are read, not how they are stored, so the storage stays
  // display.
  if (lower == "grouped" || lower == "decimal-comma") {
    field.number_style = lower == "grouped" ? NumberStyle::grouped : NumberStyle::decimal_comma;
    return NumberStorage::display;
  }
  if (lower == "packed") return NumberStorage::packed;
  if (lower == "binary" || lower == "unsigned-binary") {
    field.is_signed = lower == "binary";
    return NumberStorage::binary;
  }
  fail_layout(line, {"the number format \"", text,
                     "\" is none of grouped, decimal-comma, overpunch, overpunch-leading, packed, "
                     "binary and unsigned-binary"});
}

// Needs the field's open_end, length and storage, so read_layout calls it after the end is worked
// out and after read_storage.
void check_stored_length(const Field& field, std::size_t line) {
  // This goes first because an open field's length is just the room left up to longest_record; the
  // size checks below would report that number, which the layout never gave.
  if (field.open_end && field.storage != NumberStorage::display) {
    fail_layout(line, {"an overpunched, packed or binary number needs its last column"});
  }
  const std::size_t length = field.length;
  const bool binary_size = length == sizeof(std::uint16_t) || length == sizeof(std::uint32_t) ||
                           length == sizeof(std::uint64_t);
  if (field.storage == NumberStorage::binary && !binary_size) {
    fail_layout(line, {"a binary number of 2, 4 or 8 bytes, not ", length});
  }
  if ((field.storage == NumberStorage::overpunch || field.storage == NumberStorage::packed) &&
      length > longest_stored_number) {
    fail_layout(line, {"an overpunched or packed number of at most ", longest_stored_number,
                       " bytes, not ", length});
  }
}

bool is_date_or_time(FieldType type) {
  return type == FieldType::date || type == FieldType::datetime || type == FieldType::time;
}

DateFormat read_format(std::string_view text, FieldType type, std::size_t line) {
  // Number fields do not come here, as read_layout sends their format to read_storage. For the
  // remaining types without a date or time, an empty cell is the only one allowed.
  if (!is_date_or_time(type)) {
    if (text.empty()) return {};
    fail_layout(line, {"a format is for a date, time or number field; this field's type is ",
                       type_name(type)});
  }
  if (text.empty()) text = default_date_pattern(type);
  std::string fault;
  // On failure, fault holds the reason, which goes into the middle of the message: the date format
  // "YYYYMM" lacks DD, followed by what was expected for that type.
  if (std::optional<DateFormat> format = parse_date_format(text, type, fault)) return *format;
  const std::string_view expected =
      type == FieldType::date
          ? "; expected YYYY or YY, MM and DD (or DDD) with other characters between them, such "
            "as YYYYMMDD or DD.MM.YY"
      : type == FieldType::time
          ? "; expected HH, MI and SS with other characters between them, such as HH:MI:SS"
          : "; expected a date's YYYY, MM and DD (or DDD) and HH, MI and SS, such as "
            "YYYYMMDDHHMISS";
  fail_layout(line, {"the ", type_name(type), " format \"", text, "\" ", fault, expected});
}

// Values that stand for no value, separated by |: printable ASCII, as the data's encoding
// writes it whatever it is.
std::vector<std::string> read_nulls(std::string_view text, FieldType type, std::size_t line) {
  std::vector<std::string> nulls;
  if (text.empty()) return nulls;
  // Tested after the empty cell, so a skipped field may stand in a layout with a null column as
  // long as its own cell is blank.
  if (type == FieldType::skip) fail_layout(line, {"a null token is for a field that is written"});
  for (std::size_t begin = 0;;) {
    // Where no further | follows, find gives npos, the largest value, and min turns it into the
    // text's end. For NA|-9999 bar is 2, then 8, which ends the loop.
    const std::size_t bar = std::min(text.find('|', begin), text.size());
    const std::string_view token = trimmed(text.substr(begin, bar - begin));
    // An empty token fails as well, so NA||x is refused, and so is NA| with its bar at the end:
    // begin then equals text.size(), where substr yields an empty token.
    if (!is_null_token(token)) {
      fail_layout(line, {"the null token \"", token,
                         "\" is not printable ASCII; expected tokens such as NA|-9999"});
    }
    nulls.emplace_back(token);
    if (bar == text.size()) break;
    begin = bar + 1;
  }
  return nulls;
}

// The padding character of a pad cell: one printable character, or nul for the NUL byte.
char read_pad(std::string_view text, const Field& field, std::size_t line) {
  if (text.empty()) return no_pad;
  // Must come before the one-character rule, which the word nul would fail.
  if (lower_case(text) == "nul") return '\0';
  const char pad = text[0];
  // The digit 0 is left out of the range, so zeros can pad a number or a text; further down it is
  // refused for dates and times.
  const bool letter_or_digit =
      (pad >= 'a' && pad <= 'z') || (pad >= 'A' && pad <= 'Z') || (pad >= '1' && pad <= '9');
  // Bytes above ASCII fail whether char is signed or not: they are either negative, and so below
  // the blank, or greater than '~'. A blank as pad never gets this far, since the cell is trimmed
  // to nothing.
  if (text.size() != 1 || pad <= ' ' || pad > '~' || letter_or_digit) {
    fail_layout(line, {"the pad \"", text,
                       "\" is not one character other than a letter or a digit from 1 to 9, "
                       "nor nul"});
  }
  if (field.type == FieldType::raw || field.type == FieldType::skip) {
    fail_layout(line, {"a pad is for a field that is trimmed; this field's type is ",
                       type_name(field.type)});
  }
  const bool number = is_number(field.type);
  // Overpunched numbers are let through together with display ones because they too are made of
  // characters; in packed or binary bytes a pad could not be told from the value.
  if (number && field.storage != NumberStorage::display &&
      field.storage != NumberStorage::overpunch) {
    fail_layout(line, {"a pad is for numbers of characters, not packed or binary ones"});
  }
  // A pad that can also be part of the value would make trimming ambiguous, such as the - of -5 or
  // of a date written 2020-01-31. Text fields may use these characters.
  if ((number || is_date_or_time(field.type)) &&
      (pad == '-' || pad == '+' || pad == '.' || pad == ',')) {
    fail_layout(line, {"the pad \"", text, "\" is a character of the field's values"});
  }
  if (is_date_or_time(field.type) && pad == '0') {
    fail_layout(line, {"the pad 0 is a digit of the field's values"});
  }
  return pad;
}

// A name used before in the same record type, in any letter case, is written with the first
// free suffix _2, _3, ... in layout order; a field without a name is named after its place, as
// column_7.
void make_names_unique(std::vector<Field>& fields, std::size_t type) {
  // The place counts all fields of the layout from 1, skipped ones and those of other record types
  // included, so an unnamed fourth field is column_4 even if the third is skipped.
  const auto base_name = [&](std::size_t k) {
    const std::string& given = fields[k].given_name;
    return given.empty() ? joined({unnamed_field_prefix, k + 1}) : given;
  };
  // Two passes are needed: the first reserves every base name, so that the second cannot hand out
  // a suffixed name that another field was given. The names a, a, a_2 become a, a_3, a_2; in a
  // single pass the second field would take a_2 from the third.
  UniqueNames names;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (fields[k].type != FieldType::skip && fields[k].record_type == type) {
      names.reserve(base_name(k));
    }
  }
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (fields[k].type != FieldType::skip && fields[k].record_type == type) {
      fields[k].name = names.take(base_name(k));
    }
  }
}

bool is_utf8(std::string_view text) {
  while (!text.empty()) {
    // A length of 0 means that no valid sequence starts here. It has to end the loop, as removing
    // 0 bytes would repeat it forever.
    const std::size_t length = utf8_sequence_length(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

// The record type of the field's row, added to the layout where it is new.
std::size_t read_record_type(std::string_view name, Layout& layout, std::size_t line) {
  // Unlike column names, record type names must match exactly, letter case included. The index
  // returned stays good while the file is read, because types are only ever appended.
  for (std::size_t k = 0; k < layout.record_types.size(); ++k) {
    if (layout.record_types[k].name == name) return k;
  }
  if (name.empty()) fail_layout(line, {"no record type; every field of this layout names one"});
  check_record_type_name(name, layout, line);
  // The line kept is that of the type's first field; read_layout reports it if no field of the
  // type turns out to have a value.
  layout.record_types.push_back({std::string(name), {}, line, {}, {}});
  return layout.record_types.size() - 1;
}

// The value that the field's columns hold in every record of its type.
RecordTest read_record_test(std::string_view value, const Field& field, std::size_t line) {
  if (!std::all_of(value.begin(), value.end(), [](char c) { return c >= ' ' && c <= '~'; })) {
    fail_layout(line, {"the value \"", value,
                       "\" is not ASCII text, which is compared with the record's bytes"});
  }
  if (value.size() > field.length) {
    fail_layout(line, {"the value \"", value, "\" is wider than the field's ",
                       counted(field.length, "column")});
  }
  RecordTest test{field.first, std::string(value), line, field.length, {}};
  // The value is filled with blanks to the field's full width, so H in a field of 3 columns
  // becomes H and two blanks. This also puts back the trailing blanks that trimming took from the
  // cell.
  test.value.resize(field.length, ' ');
  return test;
}

}  // namespace

void fail_layout(std::size_t line, std::initializer_list<TextPiece> message) {
  throw LayoutError{line, joined(message)};
}

// Skipped fields do not count, whatever their storage. A national field counts by its type alone,
// and overpunched numbers are left out since they are characters.
bool has_binary_fields(const Layout& layout) {
  return std::any_of(layout.fields.begin(), layout.fields.end(), [](const Field& field) {
    return field.type == FieldType::national ||
           (field.type != FieldType::skip && field.storage != NumberStorage::display &&
            field.storage != NumberStorage::overpunch);
  });
}

bool is_null_token(std::string_view token) {
  return !token.empty() &&
         std::all_of(token.begin(), token.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

std::string_view layout_body(std::string_view text) {
  // The length 4 is given because the set holds a NUL, at which a view made from the bare literal
  // would end. If nothing but these bytes is found, end is 0 and an empty text can result.
  const std::size_t padding = text.find_last_not_of(std::string_view("\x1a\0\r\n", 4));
  const std::size_t end = padding == std::string_view::npos ? 0 : padding + 1;
  // Only a tail that holds padding is cut, with the line ends around it; one of line ends
  // alone is the file's own.
  if (text.find_first_of(std::string_view("\x1a\0", 2), end) == std::string_view::npos) {
    // With no NUL or Ctrl-Z in the tail the text comes back unchanged: a row and LF keeps its LF,
    // while a row, LF and Ctrl-Z loses both.
    return text;
  }
  return text.substr(0, end);
}

std::string_view type_name(FieldType type) {
  for (const FieldTypeName& known : field_type_names) {
    if (known.type == type) return known.name;
  }
  return "text";
}

Layout read_layout(std::string_view text) {
  text = layout_body(text);
  // Trimming does not remove the mark, so left in place it would become part of the first column's
  // name, which would then match nothing.
  if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
  CsvCursor cursor{text};
  // A CR ends a line only if the text has no LF anywhere, quoted cells included. This is set
  // before the first row is read, as it decides where that row ends.
  cursor.carriage_returns_end_lines = text.find('\n') == std::string_view::npos;
  std::vector<std::string> cells;
  std::size_t line = 0;
  // The header is the first row that is not empty.
  do {
    // Only rows of a single blank cell are passed over here. A row of bare commas before the
    // header is taken as the header and refused by header_columns, whereas after the header such a
    // row is skipped.
    if (!next_csv_row(cursor, cells, line))
      fail_layout(0, {"expected a header row and fields; the file is empty"});
  } while (cells.size() == 1 && trimmed(cells[0]).empty());
  const HeaderColumns header = header_columns(cells, line);
  const bool start_length = header.column && header.start && header.length;
  const bool first_last = !start_length && header.name && header.first && header.last;
  // header_columns has made sure that one form is complete, so if neither of the others is, name
  // and width are both there.
  const bool widths = !start_length && !first_last;

  Layout layout;
  layout.form = start_length ? LayoutForm::start_length
                : widths     ? LayoutForm::widths
                             : LayoutForm::first_last;
  std::size_t next_first = 0;  // of the name,width form
  std::size_t open_line = 0;   // of a field before this one that runs to the record's end
  while (next_csv_row(cursor, cells, line)) {
    if (std::all_of(cells.begin(), cells.end(),
                    [](const std::string& cell) { return trimmed(cell).empty(); })) {
      continue;
    }
    // Every cell is checked, also those of ignored columns and those beyond the header's last one.
    for (const std::string& cell : cells) {
      if (!is_utf8(cell))
        fail_layout(line, {"expected UTF-8 text, as which the layout file is read"});
      if (cell.find('\0') != std::string::npos)
        fail_layout(line, {"expected text without NUL bytes"});
    }
    // The fault shows only when another row with content follows, so blank rows after an open
    // field do no harm. The line reported is the open field's own, where the end is lacking.
    if (open_line > 0) {
      fail_layout(open_line, {"no end given; only the last field may run to the record's end"});
    }
    Field field;
    field.layout_line = line;
    field.given_name = std::string(cell_at(cells, start_length ? header.column : header.name));
    field.type = read_type(cell_at(cells, header.type), line);
    std::optional<std::size_t> end;  // the field's end, from 0; nothing for an open one
    if (start_length) {
      field.first = read_number(cell_at(cells, header.start), 0, "start", line);
      // Only the first field can switch the count, as fields is empty just then. Starts 1 and 4
      // become 0 and 3; starts 0 and 1 stay as they are.
      if (layout.fields.empty() && field.first == 1)
        layout.form = LayoutForm::start_length_from_one;
      if (layout.form == LayoutForm::start_length_from_one) {
        // Has to be caught before the decrement, which would wrap an unsigned 0 to a huge
        // position.
        if (field.first == 0) {
          fail_layout(line, {"expected a start of 1 or more: the first field's start of 1 "
                             "makes starts count from 1"});
        }
        --field.first;
      }
      const std::string_view length = cell_at(cells, header.length);
      if (!length.empty()) end = field.first + read_number(length, 1, "length", line);
    } else if (first_last) {
      field.first = read_number(cell_at(cells, header.first), 1, "first column", line) - 1;
      const std::string_view last_text = cell_at(cells, header.last);
      if (!last_text.empty()) {
        const std::size_t last = read_number(last_text, 1, "last column", line);
        // first has already been lowered by one while last has not, so <= here means that last is
        // less than first: 5 and 4 give 4 <= 4 and fail, 4 and 4 give 4 <= 3 and pass.
        if (last <= field.first) {
          fail_layout(line,
                      {"the last column ", last, " is before the first column ", field.first + 1});
        }
        // The last column, counted from 1 and included, is the same number as an end counted from
        // 0 and excluded: 1 to 3 gives first 0, end 3 and length 3.
        end = last;
      }
    } else {
      field.first = next_first;
      const std::string_view width = cell_at(cells, header.width);
      if (!width.empty()) end = field.first + read_number(width, 1, "width", line);
    }
    // The first test is for an open field, which has no end to compare and would otherwise get a
    // length of 0. The sums cannot overflow, since each number read is at most longest_record.
    if (field.first >= longest_record || (end && *end > longest_record)) {
      fail_layout(line, {"the field ends past column ", longest_record,
                         ", the longest record zel-csv reads"});
    }
    field.open_end = !end;
    if (field.open_end) open_line = line;
    field.length = end ? *end - field.first : longest_record - field.first;
    next_first = field.first + field.length;
    field.decimals = read_decimals(cell_at(cells, header.decimals), field.type, line);
    if (is_number(field.type)) {
      // check_stored_length and read_pad rely on this storage, and the length and open_end they
      // test were set above, so this block cannot move up.
      field.storage = read_storage(cell_at(cells, header.format), field, line);
      check_stored_length(field, line);
    } else {
      field.date = read_format(cell_at(cells, header.format), field.type, line);
    }
    // Each character of the pattern needs a column, so DD.MM.YYYY does not fit a field of 9.
    if (is_date_or_time(field.type) && field.date.pattern.size() > field.length) {
      fail_layout(line,
                  {"expected a field of at least ", field.date.pattern.size(), " columns for the ",
                   type_name(field.type), " format ", field.date.pattern});
    }
    if (header.record) {
      field.record_type = read_record_type(cell_at(cells, header.record), layout, line);
      const std::string_view value = cell_at(cells, header.value);
      if (!value.empty()) {
        // Several fields of one type may carry a value; each adds a test to that type.
        layout.record_types[field.record_type].tests.push_back(
            read_record_test(value, field, line));
      }
    }
    field.nulls = read_nulls(cell_at(cells, header.null), field.type, line);
    field.pad = read_pad(cell_at(cells, header.pad), field, line);
    // An open field adds only its start, as nothing is known of how far it reaches: 1 to 3 and
    // then 4 to the end give an extent of 3. max is needed because fields may overlap or stand out
    // of order.
    layout.extent = std::max(layout.extent, field.open_end ? field.first : next_first);
    layout.open_end = layout.open_end || field.open_end;
    layout.fields.push_back(std::move(field));
  }
  if (layout.fields.empty()) {
    fail_layout(0, {"expected at least one field after the header row"});
  }
  // all_of is true for an empty list, so the check for no fields at all has to come before this
  // one.
  if (std::all_of(layout.fields.begin(), layout.fields.end(),
                  [](const Field& field) { return field.type == FieldType::skip; })) {
    fail_layout(0, {"expected at least one field that is not skipped"});
  }
  for (const RecordType& type : layout.record_types) {
    if (type.tests.empty()) {
      fail_layout(type.layout_line, {"the record type ", type.name,
                                     " has no field with a value, which tells its records"});
    }
  }
  // Without a record column there are no record types, yet the fields still need one pass, as type
  // 0. Names are made unique within a type, so two types may both have a field of the same name.
  const std::size_t types = std::max<std::size_t>(1, layout.record_types.size());
  for (std::size_t type = 0; type < types; ++type) make_names_unique(layout.fields, type);
  return layout;
}

}  // namespace zel::layout
