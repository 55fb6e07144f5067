/*
 * Turns fields into comma-separated rows: a first pass decides whether a format column is needed,
 * then each field becomes one line of text.
 */
#include "layout/layout_table.h"

#include <algorithm>

#include "text/joined_text.h"

namespace zel::layout {

namespace {

// A cell with a comma, quote or line break is wrapped in quotes and its inner quotes doubled:
// a,"b" becomes "a,""b""".
std::string cell(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string layout_table(const std::vector<Field>& fields) {
  const bool dates = std::any_of(fields.begin(), fields.end(),
                                 [](const Field& field) { return field.type == FieldType::date; });
  std::string table = dates ? "name,first,last,type,format\n" : "name,first,last,type\n";
  for (const Field& field : fields) {
    // Offsets count from 0, columns from 1 with the last one included: first 6 and length 10 give
    // 7,16.
    append_joined(table, {cell(field.given_name), ",", field.first + 1, ",",
                          field.first + field.length, ",", type_name(field.type)});
    if (dates) {
      append_joined(table,
                    {",", field.type == FieldType::date ? field.date.pattern : std::string_view()});
    }
    table += "\n";
  }
  return table;
}

}  // namespace zel::layout
