/*
 * Turns a layout and a CSV style into the plan that rows are written by. Each field that is not
 * skipped gets a write route, its null tokens and, for a fitting date, word masks, while the plan
 * gathers how far the fields reach and how much room a row may take. Tables, byte classes, code
 * pages and number spans are settled after the fields, since several of them are worked out from
 * the finished list. The plan keeps pointers into the layout, which must outlive it unchanged.
 */
#include "convert/row_plan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "convert/stored_number.h"
#include "convert/stored_value.h"
#include "text/byte_words.h"

namespace zel::layout {

namespace {

// A column becomes at most four bytes of UTF-8 (a character of UTF-8 data; a byte of a code
// page takes three), a quote two.
constexpr std::size_t most_bytes_of_a_column = 4;
// A number may gain a sign, a leading zero, a point and its implied places; a date is ten
// bytes; any field may have two quotes around it. A date and time, of 19 bytes, has a pattern of
// seven at least, which three bytes a byte cover.
constexpr std::size_t most_bytes_gained = 12;

// Where a field at first stands among the tables, which are in record order.
TablePlace table_place(const std::vector<VariableTable>& tables, std::size_t first) {
  TablePlace place;
  for (const VariableTable& table : tables) {
    // The tables are in record order, so none further on can begin before this field either.
    if (first < table.first) break;
    const std::size_t end = table.first + table.entry_length * table.most;
    if (first < end) {
      place.table = place.tables_before;
      // A table at 10 with entries of 5 bytes, 4 at most, covers 10 to 29: a field at 22 is in
      // entry (22 - 10) / 5 = 2. The table it lies in is not counted in tables_before.
      place.entry = (first - table.first) / table.entry_length;
      break;
    }
    ++place.tables_before;
  }
  return place;
}

// Runs once plan.fields is complete, because places is filled in step with it, one place for each
// field.
void plan_tables(const Layout& layout, RowPlan& plan) {
  for (const VariableTable& table : layout.tables) {
    // count_field is an index into the layout's fields, not the plan's, which lack the skipped
    // ones; so the count gets a written field of its own here.
    const Field& count = layout.fields[table.count_field];
    plan.tables.push_back({written_field(count, table.count_field),
                           table_place(layout.tables, count.first).tables_before, table.first,
                           table.entry_length, table.least, table.most});
  }
  for (const WrittenField& field : plan.fields) {
    plan.places.push_back(table_place(layout.tables, field.first));
  }
}

// A stored number that its value holds, or nothing.
std::optional<WriteRoute> value_route(const Field& field, bool ebcdic) {
  // Nothing here is no error: route_of then picks a route by the field's type.
  if (field.length == 0 || field.decimals > most_value_places) return std::nullopt;
  switch (field.storage) {
    case NumberStorage::packed:
      if (field.length <= most_value_packed_bytes) return WriteRoute::packed;
      break;
    case NumberStorage::binary:
    case NumberStorage::little_endian_binary:
      if (field.length <= sizeof(std::uint64_t)) return WriteRoute::binary;
      break;
    case NumberStorage::overpunch:
      if (ebcdic && field.length <= most_value_zoned_bytes) return WriteRoute::zoned;
      break;
    default:
      break;
  }
  return std::nullopt;
}

// The first match wins. Nulls, padding, a number style or a time send even a packed number to the
// formed route; next come stored numbers short enough for their value route, and then the type
// decides. The plain routes take only display digits without a scale, and an integer with implied
// decimals goes to the general writer.
WriteRoute route_of(const Field& field, NumberStyle number_style, bool has_nulls, bool ebcdic) {
  const bool formed = has_nulls || field.pad != no_pad || number_style != NumberStyle::plain ||
                      field.type == FieldType::datetime || field.type == FieldType::time ||
                      (field.type == FieldType::date && !field.date.is_plain_date());
  if (formed) return WriteRoute::formed;
  const bool number = field.type == FieldType::integer || field.type == FieldType::decimal;
  if (number) {
    if (const std::optional<WriteRoute> route = value_route(field, ebcdic)) return *route;
  }
  const bool plain = field.storage == NumberStorage::display && field.scale == 0;
  switch (field.type) {
    case FieldType::integer:
      return plain && field.decimals == 0 ? WriteRoute::plain_integer : WriteRoute::integer;
    case FieldType::decimal:
      return plain ? WriteRoute::plain_decimal : WriteRoute::decimal;
    case FieldType::date:
      return WriteRoute::date;
    case FieldType::raw:
      return WriteRoute::raw;
    case FieldType::skip:
      return WriteRoute::skip;
    case FieldType::national:
      return WriteRoute::national;
    default:
      return WriteRoute::text;
  }
}

// A plain date's pattern as the masks of its first and last words.
DateWords date_words_of(std::string_view pattern) {
  DateWords words;
  for (std::size_t w = 0; w < 2; ++w) {
    // The pattern must hold at least one word, or this subtraction wraps; plan_rows checks that
    // first. For YYYY-MM-DD the last word begins at 10 - 8 = 2 and is "YY-MM-DD", overlapping the
    // first.
    const std::size_t begin = w == 0 ? 0 : pattern.size() - word_bytes;
    std::array<unsigned char, word_bytes> digits{};
    std::array<unsigned char, word_bytes> places{};
    std::array<unsigned char, word_bytes> literals{};
    for (std::size_t k = 0; k < word_bytes; ++k) {
      const char place = pattern[begin + k];
      const bool digit = place == 'Y' || place == 'M' || place == 'D';
      constexpr unsigned char every_bit = 0xFF;
      digits[k] = digit ? every_bit : 0;
      places[k] = digit ? 0 : every_bit;
      literals[k] = digit ? 0 : static_cast<unsigned char>(place);
    }
    // Built as bytes and copied, so that byte k of a mask faces byte k of the text whatever the
    // machine's byte order.
    std::memcpy(&words.digits[w], digits.data(), word_bytes);
    std::memcpy(&words.literal_places[w], places.data(), word_bytes);
    std::memcpy(&words.literals[w], literals.data(), word_bytes);
  }
  return words;
}

// The ranges only packed and binary numbers read: their bytes are no text.
std::vector<std::pair<std::size_t, std::size_t>> number_spans_of(const RowPlan& plan) {
  std::size_t end = 0;
  for (const WrittenField& field : plan.fields) end = std::max(end, field.first + field.length);
  enum : std::uint8_t { unread, number, text };
  std::vector<std::uint8_t> read_as(end, unread);
  for (const WrittenField& field : plan.fields) {
    const bool is_number = field.route == WriteRoute::packed || field.route == WriteRoute::binary;
    for (std::size_t k = field.first; k < field.first + field.length; ++k) {
      // Text wins in either order of the fields: with a packed number on bytes 0 to 3 and text on
      // 2 to 5, only 0 and 1 stay number, giving the span {0, 2}.
      if (read_as[k] != text) read_as[k] = is_number ? number : text;
    }
  }
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (std::size_t k = 0; k < end;) {
    if (read_as[k] != number) {
      ++k;
      continue;
    }
    const std::size_t first = k;
    while (k < end && read_as[k] == number) ++k;
    // The end is one past the last byte, and numbers that touch share one span.
    spans.emplace_back(first, k);
  }
  return spans;
}

}  // namespace

WrittenField written_field(const Field& field, std::size_t index) {
  WrittenField written;
  written.first = field.first;
  written.length = field.length;
  written.type = field.type;
  written.decimals = field.decimals;
  written.scale = field.scale;
  // A pointer into the layout, not a copy of the date.
  written.date = &field.date;
  written.storage = field.storage;
  written.sign_place = field.sign_place;
  written.is_signed = field.is_signed;
  written.layout_index = index;
  return written;
}

std::size_t field_size_bound(std::size_t length, unsigned decimals) {
  // A decimal of 6 columns with 2 places gets 4 * 6 + 2 + 12 = 38 bytes.
  return most_bytes_of_a_column * length + decimals + most_bytes_gained;
}

RowPlan plan_rows(const Layout& layout, const CsvStyle& style) {
  RowPlan plan;
  plan.style = style;
  for (std::size_t k = 0; k < layout.fields.size(); ++k) {
    const Field& field = layout.fields[k];
    if (field.type == FieldType::skip) continue;
    WrittenField written = written_field(field, k);
    written.number_style = field.number_style;
    // The style's number form fills in only where the field names none, and only for display
    // digits; stored numbers stay plain and can keep their value routes.
    if (written.number_style == NumberStyle::plain && field.storage == NumberStorage::display &&
        (field.type == FieldType::integer || field.type == FieldType::decimal)) {
      written.number_style = style.numbers;
    }
    written.pad = field.pad;
    std::vector<std::string> nulls = field.nulls;
    nulls.insert(nulls.end(), style.null_tokens.begin(), style.null_tokens.end());
    // Taken before the insert, so it marks where this field's tokens begin in the shared list:
    // after a field with two tokens, the next one starts at 2.
    written.nulls_at = static_cast<std::uint32_t>(plan.null_tokens.size());
    written.null_count = static_cast<std::uint32_t>(nulls.size());
    plan.null_tokens.insert(plan.null_tokens.end(), nulls.begin(), nulls.end());
    written.route =
        route_of(field, written.number_style, !nulls.empty(), is_ebcdic(style.encoding));
    const std::size_t pattern_size = field.date.pattern.size();
    // Masks are two words that may overlap, which cover patterns of 8 to 16 bytes; a date of
    // another length gets none.
    if (written.route == WriteRoute::date && pattern_size >= word_bytes &&
        pattern_size <= most_plain_bytes) {
      written.date_words = static_cast<std::uint32_t>(plan.date_words.size());
      plan.date_words.push_back(date_words_of(field.date.pattern));
    }
    plan.fields.push_back(written);
    plan.reach = std::max(plan.reach, field.first + field.length);
    const bool floating =
        field.storage == NumberStorage::hex_float || field.storage == NumberStorage::ieee_float;
    // A floating number's text does not grow with its stored length, so its room is fixed.
    const std::size_t bound = floating
                                  ? float_text_room + most_bytes_gained
                                  : field_size_bound(field.length, field.decimals + field.scale);
    // One byte more for the delimiter.
    plan.row_bound += bound + 1;
    plan.field_bound = std::max(plan.field_bound, bound);
  }
  // A CSV line ends in one byte or two; a row stores both bytes of the room whatever its end.
  plan.row_bound += plan.line_end_bytes.size();
  std::copy_n(style.line_end.begin(), std::min(style.line_end.size(), plan.line_end_bytes.size()),
              plan.line_end_bytes.begin());
  if (!layout.tables.empty()) plan_tables(layout, plan);
  plan.open_end = layout.open_end;
  // Set after the loop, whose maximum it replaces: no record is this long, so none counts as
  // holding the whole reach.
  if (plan.open_end) plan.reach = ~std::size_t{0};
  // Later marks replace earlier ones: a delimiter above ASCII ends up as csv_byte, and byte 0 is
  // nul_byte whatever was set before.
  for (std::size_t byte = first_upper_byte; byte < byte_values; ++byte)
    plan.byte_class[byte] = upper_byte;
  for (const char c : {style.delimiter, '"', '\r', '\n'}) {
    plan.byte_class[static_cast<unsigned char>(c)] = csv_byte;
  }
  plan.character_columns =
      style.encoding == Encoding::utf8 && !style.byte_columns && !has_binary_fields(layout);
  plan.byte_class[0] = nul_byte;
  if (style.encoding != Encoding::utf8) plan.code_page = &code_page_table(style.encoding);
  if (is_ebcdic(style.encoding)) plan.ebcdic = &ebcdic_as_latin1(style.encoding);
  // Spans are fixed offsets, which hold only where no table or open end varies the record.
  if (plan.ebcdic != nullptr && plan.tables.empty() && !plan.open_end) {
    plan.number_spans = number_spans_of(plan);
  }
  // Repeats the delimiter in each byte of a word: ',' gives 0x2C2C2C2C2C2C2C2C. Without the cast a
  // delimiter above 127 could be negative and spoil the product.
  plan.delimiter_word = every_byte_one * static_cast<unsigned char>(style.delimiter);
  plan.quote_word = every_byte_one * '"';
  return plan;
}

}  // namespace zel::layout
