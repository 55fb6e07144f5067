#include "convert/row_plan.h"

#include <algorithm>

#include "convert/byte_words.h"

namespace zel {

namespace {

// A column becomes at most four bytes of UTF-8 (a character of UTF-8 data; a byte of a code
// page takes three), a quote two.
constexpr std::size_t most_bytes_of_a_column = 4;
// A number may gain a sign, a leading zero, a point and its implied places; a date is ten
// bytes; any field may have two quotes around it.
constexpr std::size_t most_bytes_gained = 12;

}  // namespace

std::size_t field_size_bound(std::size_t length, unsigned decimals) {
  return most_bytes_of_a_column * length + decimals + most_bytes_gained;
}

RowPlan plan_rows(const Layout& layout, const CsvStyle& style) {
  RowPlan plan;
  plan.style = style;
  for (std::size_t k = 0; k < layout.fields.size(); ++k) {
    const Field& field = layout.fields[k];
    if (field.type == FieldType::skip) continue;
    plan.fields.push_back({field.first, field.length, field.type, field.decimals, &field.date,
                           field.storage, field.sign_place, field.is_signed, k});
    const std::size_t bound = field_size_bound(field.length, field.decimals);
    plan.row_bound += bound + 1;
    plan.field_bound = std::max(plan.field_bound, bound);
  }
  plan.row_bound += style.line_end.size();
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
