// The layout reader alone, on the input as the layout file. It either throws a LayoutError
// naming a line the text has, or gives a layout the row plan can trust: fields within the
// longest record, one not skipped, names unique, date formats that fit their fields.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz_support.h"
#include "layout/layout.h"
#include "layout/layout_reader.h"

namespace {

using zel_fuzz::require;

void check_layout(const zel::layout::Layout& layout, std::size_t lines) {
  require(!layout.fields.empty(), "a layout has fields");
  std::set<std::pair<std::size_t, std::string>> names;  // within a record type
  std::size_t extent = 0;
  bool written = false;
  for (const zel::layout::Field& field : layout.fields) {
    require(field.length >= 1, "a field has a byte at least");
    require(field.first + field.length <= zel::layout::longest_record,
            "a field ends within a record");
    require(field.decimals <= zel::layout::most_decimals, "decimals within their bound");
    require(field.layout_line >= 2 && field.layout_line <= lines, "a field's line is in the file");
    // An open last field reads to each record's end: the layout's extent ends where it begins.
    extent = std::max(extent, field.open_end ? field.first : field.first + field.length);
    if (field.type == zel::layout::FieldType::date && field.date.is_plain_date()) {
      const zel::layout::DateFormat& date = field.date;
      require(date.pattern.size() <= field.length, "a date format fits its field");
      require(date.year_digits == 2 || date.year_digits == 4, "a year of two or four digits");
      require(date.year_at + date.year_digits <= date.pattern.size() &&
                  date.month_at + 2 <= date.pattern.size() &&
                  date.day_at + 2 <= date.pattern.size(),
              "the date's parts are in its pattern");
    }
    if (field.type == zel::layout::FieldType::skip) continue;
    written = true;
    require(names.insert({field.record_type, field.name}).second,
            "written names are unique within their record type");
    require(field.name.starts_with(field.given_name), "a name is the given one or suffixed");
  }
  require(written, "a field is written");
  require(layout.extent == extent, "the extent is the furthest field end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The lines are those of the text without its end padding; a CR alone ends one only where
  // the text has no line feed.
  const std::string_view body = zel::layout::layout_body(text);
  const char line_end = body.find('\n') == std::string_view::npos ? '\r' : '\n';
  const std::size_t lines =
      static_cast<std::size_t>(std::count(body.begin(), body.end(), line_end)) + 1;
  try {
    check_layout(zel::layout::read_layout(text), lines);
  } catch (const zel::layout::LayoutError& error) {
    require(error.line <= lines, "an error names a line the file has");
    require(!error.message.empty(), "an error says what is wrong");
  }
  return 0;
}
