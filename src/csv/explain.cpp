#include "csv/explain.h"

#include <algorithm>
#include <vector>

#include "convert/field_writer.h"
#include "csv/messages.h"
#include "text/code_pages.h"
#include "text/joined_text.h"
#include "text/visible_text.h"

namespace zel::csv {

namespace {

constexpr std::string_view indent = "  ";
// Columns of a record shown under the ruler; the rest are counted.
constexpr std::size_t most_shown_columns = 1000;
// Overlaps listed one by one; the rest are counted.
constexpr std::size_t most_listed_overlaps = 20;

// The columns of the field table, as wide as their headings.
constexpr std::string_view field_heading = "field";
constexpr std::string_view name_heading = "name";
constexpr std::size_t span_width = std::string_view("columns      ").size();
constexpr std::size_t length_width = std::string_view("length").size();
constexpr std::size_t type_width = std::string_view("decimal").size();
constexpr std::size_t decimals_width = std::string_view("decimals").size();
constexpr std::size_t format_width = std::string_view("DD.MM.YYYY").size();

// "1 field", "2 fields".
void append_counted(std::string& out, std::size_t count, std::string_view thing) {
  append_joined(out, {count, " ", thing, count == 1 ? "" : "s"});
}

// Text in a column of the given width, left or right aligned, and the gap to the next column.
void append_cell(std::string& out, const TextPiece& piece, std::size_t width, bool right_aligned) {
  const std::string_view text = piece.text();
  const std::size_t fill = text.size() < width ? width - text.size() : 0;
  if (right_aligned) out.append(fill, ' ');
  out += text;
  if (!right_aligned) out.append(fill, ' ');
  out += "  ";
}

std::string span_text(std::size_t first, std::size_t last) {
  return first == last ? joined({first}) : joined({first, "-", last});
}

// The field's columns counted from base; an open field's up to the record's end.
std::string field_span_text(const Field& field, std::size_t base) {
  if (field.open_end) return joined({field.first + base, "-end"});
  return span_text(field.first + base, field.first + field.length - 1 + base);
}

std::string_view format_text(const Field& field) {
  switch (field.type) {
    case FieldType::date:
    case FieldType::datetime:
    case FieldType::time:
      return field.date.pattern;
    case FieldType::integer:
    case FieldType::decimal:
      if (field.number_style == NumberStyle::grouped) return "grouped";
      if (field.number_style == NumberStyle::decimal_comma) return "decimal-comma";
      return {};
    default:
      return {};
  }
}

// The padding and null tokens a field is read with, after its note.
void append_forms(std::string& out, const Field& field) {
  if (field.pad != no_pad) {
    if (out.back() != ' ') out += "; ";
    out += "pad ";
    out += field.pad == '\0' ? std::string("nul") : std::string(1, field.pad);
  }
  if (!field.nulls.empty()) {
    if (out.back() != ' ') out += "; ";
    out += "null";
    for (std::size_t k = 0; k < field.nulls.size(); ++k) {
      append_joined(out, {k == 0 ? " " : "|", shown_name(field.nulls[k])});
    }
  }
}

std::string_view form_text(LayoutForm form) {
  switch (form) {
    case LayoutForm::start_length:
      return "in the column,start,length form (starts counted from 0)";
    case LayoutForm::start_length_from_one:
      return "in the column,start,length form, starts counted from 1 (the first field starts "
             "at 1)";
    case LayoutForm::first_last:
      return "in the name,first,last form (columns from 1, both ends included)";
    case LayoutForm::widths:
      return "in the name,width form (each field after the one before, from column 1)";
    case LayoutForm::copybook:
      return "from a copybook";
  }
  return "";
}

void append_overlaps(std::string& out, const Layout& layout) {
  std::vector<std::size_t> order(layout.fields.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  // By first column, then layout order: the order of a stable sort, for less code.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return layout.fields[a].first != layout.fields[b].first
               ? layout.fields[a].first < layout.fields[b].first
               : a < b;
  });
  std::size_t listed = 0;
  std::size_t unlisted = 0;
  std::size_t reaching = order.empty() ? 0 : order[0];  // the field that reaches furthest so far
  for (std::size_t k = 1; k < order.size(); ++k) {
    const Field& before = layout.fields[reaching];
    const Field& field = layout.fields[order[k]];
    const std::size_t before_end = before.first + before.length;
    if (field.first < before_end) {
      if (listed == most_listed_overlaps) {
        ++unlisted;
      } else {
        ++listed;
        const std::size_t shared_end = std::min(before_end, field.first + field.length);
        append_joined(out, {"overlap: fields ", reaching + 1, " (", shown_name(before.name),
                            ") and ", order[k] + 1, " (", shown_name(field.name), ") share ",
                            columns_text(field.first, shared_end - field.first), "\n"});
      }
    }
    if (field.first + field.length > before_end) reaching = order[k];
  }
  if (unlisted > 0) {
    out += "and ";
    append_counted(out, unlisted, "overlap");
    out += " more\n";
  }
  if (listed > 0) out += "\n";
}

// The record as a person can read it: decoded, one screen cell a byte where its encoding has
// one byte a character, with control and undefined bytes spelled out. The ruler counts cells.
void append_record_text(std::string& out, std::string_view record, const RowPlan& plan) {
  const std::string_view shown_part = record.substr(0, std::min(record.size(), most_shown_columns));
  std::string text;
  Shown cells;  // its text only gives the width the ruler spans
  std::size_t width = 0;
  for (std::size_t k = 0; k < shown_part.size();) {
    const auto byte = static_cast<unsigned char>(shown_part[k]);
    cells.starts.push_back(width);
    std::size_t length = 1;
    std::string piece;
    const bool upper = byte >= first_upper_byte;
    if (upper && plan.code_page != nullptr && (*plan.code_page)[byte].length > 0) {
      const Utf8Char& decoded = (*plan.code_page)[byte];
      piece = visible_utf8(std::string_view(decoded.bytes.data(), decoded.length));
    } else if (upper && plan.code_page == nullptr) {
      length = std::max<std::size_t>(1, utf8_sequence_length(shown_part.substr(k)));
      piece = visible_utf8(shown_part.substr(k, length));
    } else {
      piece = visible(shown_part.substr(k, 1));
    }
    // A character of several bytes takes one cell: its later bytes' columns stand there too.
    for (std::size_t later = 1; later < length; ++later) cells.starts.push_back(width);
    width += piece.size() == 1 || (upper && piece.front() != '\\') ? 1 : piece.size();
    text += piece;
    k += length;
  }
  cells.text.assign(width, ' ');
  append_ruler(out, cells, indent);
  append_joined(out, {indent, text, "\n"});
  if (shown_part.size() < record.size()) {
    append_joined(out, {indent, "("});
    append_counted(out, record.size() - shown_part.size(), "more column");
    out += " not shown)\n";
  }
}

}  // namespace

void append_layout_listing(std::string& out, std::string_view layout_name, const Layout& layout,
                           const RowPlan& plan) {
  append_joined(out, {shown_name(layout_name), ": "});
  append_counted(out, layout.fields.size(), "field");
  if (layout.open_end) {
    append_joined(out, {" ", form_text(layout.form), "; a record is read to its end\n\n"});
  } else {
    append_joined(out, {" ", form_text(layout.form), "; a record is read through column ",
                        layout.extent, "\n\n"});
  }
  // Wider columns only for the types and formats that need them, so that other listings stay.
  std::size_t type_column = type_width;
  std::size_t format_column = format_width;
  for (const Field& field : layout.fields) {
    type_column = std::max(type_column, type_name(field.type).size());
    format_column = std::max(format_column, format_text(field).size());
  }
  std::size_t name_width = name_heading.size();
  for (const Field& field : layout.fields) {
    name_width = std::max(name_width, shown_name(field.name).size());
  }
  append_cell(out, field_heading, field_heading.size(), false);
  append_cell(out, name_heading, name_width, false);
  append_cell(out, "columns", span_width, false);
  append_cell(out, "from 0", span_width, false);
  append_cell(out, "length", length_width, false);
  append_cell(out, "type", type_column, false);
  append_cell(out, "decimals", decimals_width, false);
  append_cell(out, "format", format_column, false);
  out += "note\n";
  for (std::size_t k = 0; k < layout.fields.size(); ++k) {
    const Field& field = layout.fields[k];
    const std::size_t line_start = out.size();
    const bool skipped = field.type == FieldType::skip;
    append_cell(out, k + 1, field_heading.size(), true);
    append_cell(out, shown_name(skipped ? field.given_name : field.name), name_width, false);
    append_cell(out, field_span_text(field, 1), span_width, false);
    append_cell(out, field_span_text(field, 0), span_width, false);
    append_cell(out, field.open_end ? TextPiece("") : TextPiece(field.length), length_width, true);
    append_cell(out, type_name(field.type), type_column, false);
    append_cell(out, field.decimals > 0 ? TextPiece(field.decimals) : TextPiece(""), decimals_width,
                true);
    append_cell(out, format_text(field), format_column, false);
    if (skipped) {
      out += "not written";
      if (!field.note.empty()) out += ": ";
    }
    if (!field.note.empty()) {
      out += field.note;
    } else if (!skipped && field.name != field.given_name) {
      append_joined(out, {"the name \"", shown_name(field.given_name),
                          "\" is used before: written as ", shown_name(field.name)});
    }
    append_forms(out, field);
    // No blanks at the end of a line without a note.
    while (out.size() > line_start && out.back() == ' ') out.pop_back();
    out += '\n';
  }
  out += '\n';
  append_overlaps(out, layout);
  out += "header row (";
  append_counted(out, plan.fields.size(), "field");
  append_joined(out, {"):\n", indent});
  for (std::size_t k = 0; k < plan.fields.size(); ++k) {
    if (k > 0) out += plan.style.delimiter;
    out += shown_name(layout.fields[plan.fields[k].layout_index].name);
  }
  out += '\n';
}

void append_record_listing(std::string& out, const Layout& layout, const RowPlan& plan,
                           const RecordSource& source, std::size_t records) {
  std::size_t name_width = name_heading.size();
  for (const WrittenField& field : plan.fields) {
    name_width = std::max(name_width, shown_name(layout.fields[field.layout_index].name).size());
  }
  std::vector<char> room(plan.field_bound);
  ConversionRoom record_room;
  std::size_t shown_records = 0;
  for (; shown_records < records; ++shown_records) {
    const std::optional<FramedRecord> framed = next_record(plan, source, record_room);
    if (!framed) break;
    const std::string_view record = framed->text;
    append_joined(out, {"\nrecord ", source.input->records, " ("});
    append_counted(out, record.size(), "column");
    if (record.size() < layout.extent) {
      append_joined(out, {", ", layout.extent - record.size(),
                          " short of the layout: the fields past its end are empty"});
    } else if (record.size() > layout.extent && !layout.open_end) {
      append_joined(out, {", ", record.size() - layout.extent, " past the layout, not read"});
    }
    out += "):\n";
    append_record_text(out, record, plan);
    std::string row;
    bool stops = false;
    for (std::size_t k = 0; k < plan.fields.size(); ++k) {
      const WrittenField& written = plan.fields[k];
      const Field& field = layout.fields[written.layout_index];
      const std::string_view bytes = field_bytes(written, record);
      const std::string_view stored = field_bytes(written, framed->stored);
      BadKind bad = BadKind::none;
      const char* end = write_field(plan, written, bytes, stored, room.data(), bad);
      const std::string value(room.data(), static_cast<std::size_t>(end - room.data()));
      std::string line(indent);
      append_cell(line, shown_name(field.name), name_width, false);
      append_cell(line, field_span_text(field, 1), span_width, false);
      if (bad != BadKind::none) {
        append_joined(line, {"BAD: ", bad_value_text(field, bad, bytes, plan.style.encoding)});
        if (plan.style.bad == BadValues::stop) {
          stops = true;
        } else {
          append_joined(line, {"; written as ", value.empty() ? std::string("an empty field")
                                                              : visible_utf8(value)});
        }
      } else if (value.empty()) {
        line.erase(line.find_last_not_of(' ') + 1);
      } else {
        line += visible_utf8(value);  // its blanks too: they are part of what is written
      }
      append_joined(out, {line, "\n"});
      if (k > 0) row += plan.style.delimiter;
      row += value;
    }
    if (stops) {
      out += "row: none; the run stops at this record (--bad=keep or --bad=empty goes on)\n";
    } else {
      append_joined(out, {"row: ", visible_utf8(row), "\n"});
    }
  }
  if (shown_records == 0) out += "\n(the data file has no records)\n";
}

}  // namespace zel::csv
