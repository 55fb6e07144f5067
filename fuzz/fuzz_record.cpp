// One record through a small layout, field by field as the converter writes it. The input is
// a header and then the record:
//
//   byte 0     bits 0-1 the quoting (needed, text, all), bit 2 --keep-blanks, bit 3 --lf,
//              bits 4-6 the encoding
//   byte 1     bits 0-2 the delimiter, from delimiters[]; bits 3-4 what a bad value becomes
//   byte 2     the number of fields, 1 to 8 (low 3 bits)
//   4 bytes    for each field: its first column (0-63), its length (1-32), its type, and its
//              decimals or date format
//
// The record is the rest, up to a line feed. A row that is written must fit the plan's bound
// and read back as CSV with one field for each written field of the layout, each number and
// date as CSV readers take them.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/csv_style.h"
#include "convert/field_writer.h"
#include "convert/row_plan.h"
#include "fuzz_support.h"
#include "layout/layout_reader.h"
#include "text/code_pages.h"

namespace {

using zel_fuzz::require;

constexpr std::size_t header_size = 3;
constexpr std::size_t field_size = 4;
constexpr std::array<char, 8> delimiters = {',', ';', '\t', '|', ' ', 'x', ':', ','};
constexpr std::array<std::string_view, 6> types = {"text", "integer", "decimal",
                                                   "date", "raw",     "skip"};
constexpr std::array<std::string_view, 6> date_formats = {"YYYYMMDD", "DD.MM.YYYY", "MMDDYY",
                                                          "YYMMDD",   "YYYY-MM-DD", "MM/DD/YY"};
constexpr std::array<zel::Encoding, 5> encodings = {zel::Encoding::utf8, zel::Encoding::latin1,
                                                    zel::Encoding::cp1252, zel::Encoding::cp437,
                                                    zel::Encoding::cp850};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The fields of a row by RFC 4180 with this delimiter, quotes removed and undoubled; false
// where the row does not read so.
bool split_row(std::string_view row, char delimiter, std::vector<std::string>& fields,
               std::vector<bool>& quoted) {
  fields.assign(1, "");
  quoted.assign(1, false);
  std::size_t at = 0;
  while (at < row.size()) {
    if (row[at] == '"' && fields.back().empty() && !quoted.back()) {
      quoted.back() = true;
      for (++at;; ++at) {
        if (at >= row.size()) return false;
        if (row[at] != '"') {
          fields.back() += row[at];
        } else if (at + 1 < row.size() && row[at + 1] == '"') {
          fields.back() += '"';
          ++at;
        } else {
          break;
        }
      }
      ++at;
      if (at < row.size() && row[at] != delimiter) return false;
      continue;
    }
    const char c = row[at++];
    if (c == delimiter) {
      fields.emplace_back();
      quoted.push_back(false);
    } else if (c == '"' || c == '\r' || c == '\n') {
      return false;
    } else {
      fields.back() += c;
    }
  }
  return true;
}

// A number as written: an optional minus, no leading zeros but one before the point, never a
// minus zero.
bool is_plain_number(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view places =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  if (whole.empty() || (whole.size() > 1 && whole[0] == '0')) return false;
  if (point != std::string_view::npos && places.empty()) return false;
  bool nonzero = false;
  for (const std::string_view part : {whole, places}) {
    for (const char c : part) {
      if (!is_digit(c)) return false;
      nonzero = nonzero || c != '0';
    }
  }
  return !negative || nonzero;
}

bool is_iso_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (const std::size_t k : {0U, 1U, 2U, 3U, 5U, 6U, 8U, 9U}) {
    if (!is_digit(text[k])) return false;
  }
  const int month = (text[5] - '0') * 10 + (text[6] - '0');
  const int day = (text[8] - '0') * 10 + (text[9] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool is_utf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = zel::utf8_sequence_length(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < header_size) return 0;
  zel::layout::CsvStyle style;
  constexpr std::array<zel::layout::Quoting, 4> quotings = {
      zel::layout::Quoting::needed, zel::layout::Quoting::text, zel::layout::Quoting::all,
      zel::layout::Quoting::needed};
  style.quoting = quotings[data[0] & 0x03U];
  style.keep_blanks = (data[0] & 0x04U) != 0;
  style.line_end = (data[0] & 0x08U) != 0 ? "\n" : "\r\n";
  style.encoding = encodings[(data[0] >> 4U) % encodings.size()];
  style.delimiter = delimiters[data[1] & 0x07U];
  constexpr std::array<zel::layout::BadValues, 4> bads = {
      zel::layout::BadValues::stop, zel::layout::BadValues::keep, zel::layout::BadValues::empty,
      zel::layout::BadValues::stop};
  style.bad = bads[(data[1] >> 3U) & 0x03U];
  const std::size_t field_count = (data[2] & 0x07U) + 1U;
  if (size < header_size + field_count * field_size) return 0;

  std::string layout_text = "name,first,last,type,decimals,format\n";
  for (std::size_t k = 0; k < field_count; ++k) {
    const std::uint8_t* spec = data + header_size + k * field_size;
    const std::size_t first = spec[0] % 64U;
    std::size_t length = spec[1] % 32U + 1U;
    const std::string_view type = types[spec[2] % types.size()];
    std::string decimals;
    std::string format;
    if (type == "integer" || type == "decimal") {
      decimals = std::to_string(spec[3] % 8U == 7U ? zel::layout::most_decimals : spec[3] % 8U);
    } else if (type == "date") {
      format = date_formats[spec[3] % date_formats.size()];
      length = std::max(length, format.size());
    }
    layout_text += "f" + std::to_string(k % 3) + "," + std::to_string(first + 1) + "," +
                   std::to_string(first + length) + "," + std::string(type) + "," + decimals + "," +
                   format + "\n";
  }
  zel::layout::Layout layout;
  try {
    layout = zel::layout::read_layout(layout_text);
  } catch (const zel::layout::LayoutError&) {
    return 0;  // only skipped fields
  }
  std::string_view record(
      reinterpret_cast<const char*>(data) + header_size + field_count * field_size,
      size - header_size - field_count * field_size);
  record = record.substr(0, record.find('\n'));

  const zel::layout::RowPlan plan = zel::layout::plan_rows(layout, style);
  std::string row;
  bool any_bad = false;
  for (std::size_t k = 0; k < plan.fields.size(); ++k) {
    const zel::layout::WrittenField& field = plan.fields[k];
    // Exactly the room the plan promises, so a write past it is an overflow.
    std::vector<char> room(plan.field_bound);
    zel::layout::BadKind bad = zel::layout::BadKind::none;
    const char* end = zel::layout::write_field(plan, field, zel::layout::field_bytes(field, record),
                                               room.data(), bad);
    require(end >= room.data() && end <= room.data() + room.size(), "a field fits its bound");
    if (bad != zel::layout::BadKind::none) {
      if (style.bad == zel::layout::BadValues::stop) return 0;  // the row is never written
      any_bad = true;
    }
    if (k > 0) row += style.delimiter;
    row.append(room.data(), static_cast<std::size_t>(end - room.data()));
  }
  require(row.size() + style.line_end.size() <= plan.row_bound, "a row fits the plan's bound");

  std::vector<std::string> fields;
  std::vector<bool> quoted;
  require(split_row(row, style.delimiter, fields, quoted), "a row reads as CSV");
  require(fields.size() == plan.fields.size(), "a row has a field for each written field");
  if (!any_bad) require(is_utf8(row), "a row without bad values is UTF-8");
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const zel::layout::FieldType type = plan.fields[k].type;
    const std::string& value = fields[k];
    if (style.quoting == zel::layout::Quoting::all)
      require(quoted[k], "--quote-all quotes every field");
    if (any_bad) continue;  // a bad value is written as it stands
    if (type == zel::layout::FieldType::integer || type == zel::layout::FieldType::decimal) {
      require(value.empty() || is_plain_number(value), "a number is written plainly");
    } else if (type == zel::layout::FieldType::date) {
      require(value.empty() || is_iso_date(value), "a date is written as YYYY-MM-DD");
    } else if (style.quoting == zel::layout::Quoting::text) {
      require(quoted[k], "--quote-text quotes every text field");
    }
    if (type == zel::layout::FieldType::text && !style.keep_blanks) {
      require(!value.starts_with(' ') && !value.ends_with(' '), "text is trimmed");
    }
  }
  return 0;
}
