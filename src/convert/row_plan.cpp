#include "convert/row_plan.h"

#include <algorithm>

#include "convert/byte_words.h"
#include "convert/stored_number.h"

namespace zel {

namespace {

// A column becomes at most four bytes of UTF-8 (a character of UTF-8 data; a byte of a code
// page takes three), a quote two.
constexpr std::size_t most_bytes_of_a_column = 4;
// A number may gain a sign, a leading zero, a point and its implied places; a date is ten
// bytes; any field may have two quotes around it.
constexpr std::size_t most_bytes_gained = 12;

// Where a field at first stands among the tables, which are in record order.
TablePlace table_place(const std::vector<VariableTable>& tables, std::size_t first) {
  TablePlace place;
  for (const VariableTable& table : tables) {
    if (first < table.first) break;
    const std::size_t end = table.first + table.entry_length * table.most;
    if (first < end) {
      place.table = place.tables_before;
      place.entry = (first - table.first) / table.entry_length;
      break;
    }
    ++place.tables_before;
  }
  return place;
}

void plan_tables(const Layout& layout, RowPlan& plan) {
  for (const VariableTable& table : layout.tables) {
    const Field& count = layout.fields[table.count_field];
    plan.tables.push_back({written_field(count, table.count_field),
                           table_place(layout.tables, count.first).tables_before, table.first,
                           table.entry_length, table.least, table.most});
  }
  for (const WrittenField& field : plan.fields) {
    plan.places.push_back(table_place(layout.tables, field.first));
  }
}

}  // namespace

WrittenField written_field(const Field& field, std::size_t index) {
  return {field.first,   field.length,     field.type,      field.decimals, field.scale,
          &field.date,   field.storage,    field.sign_place, field.is_signed, index};
}

std::size_t field_size_bound(std::size_t length, unsigned decimals) {
  return most_bytes_of_a_column * length + decimals + most_bytes_gained;
}

RowPlan plan_rows(const Layout& layout, const CsvStyle& style) {
  RowPlan plan;
  plan.style = style;
  for (std::size_t k = 0; k < layout.fields.size(); ++k) {
    const Field& field = layout.fields[k];
    if (field.type == FieldType::skip) continue;
    plan.fields.push_back(written_field(field, k));
    const bool floating =
        field.storage == NumberStorage::hex_float || field.storage == NumberStorage::ieee_float;
    const std::size_t bound = floating
                                  ? float_text_room + most_bytes_gained
                                  : field_size_bound(field.length, field.decimals + field.scale);
    plan.row_bound += bound + 1;
    plan.field_bound = std::max(plan.field_bound, bound);
  }
  plan.row_bound += style.line_end.size();
  if (!layout.tables.empty()) plan_tables(layout, plan);
  for (std::size_t byte = first_upper_byte; byte < byte_values; ++byte)
    plan.byte_class[byte] = upper_byte;
  for (const char c : {style.delimiter, '"', '\r', '\n'}) {
    plan.byte_class[static_cast<unsigned char>(c)] = csv_byte;
  }
  plan.character_columns =
      style.encoding == Encoding::utf8 && !style.byte_columns && !has_binary_fields(layout);
  if (style.encoding != Encoding::utf8) plan.code_page = &code_page_table(style.encoding);
  if (is_ebcdic(style.encoding)) plan.ebcdic = &ebcdic_as_latin1(style.encoding);
  plan.delimiter_word = every_byte_one * static_cast<unsigned char>(style.delimiter);
  plan.quote_word = every_byte_one * '"';
  plan.carriage_return_word = every_byte_one * '\r';
  plan.line_feed_word = every_byte_one * '\n';
  return plan;
}

}  // namespace zel
