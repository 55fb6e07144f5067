/*
 * Builds the text that shows a layout and sample records to a person, appended to a string the
 * caller owns. append_layout_listing sets out the fields, a copybook's items, the variable tables,
 * the overlaps and the header row; with record types, the last two come per type.
 * append_record_listing reads records from the source, finds the type and placed fields of each,
 * and has append_record_text and append_values print them. Values go through layout::write_field
 * under a row plan, whose layout_index points back into the layout it was made from, so plan and
 * layout must be passed as a pair.
 */
#include "csv/explain.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "convert/carried_keys.h"
#include "convert/field_writer.h"
#include "convert/record_columns.h"
#include "csv/messages.h"
#include "layout/record_types.h"
#include "text/code_pages.h"
#include "text/joined_text.h"
#include "text/key_order.h"
#include "text/visible_text.h"

namespace zel::csv {

namespace {

// append_ruler is given the same indent as the record text, which keeps the ruler's columns above
// the characters they number.
constexpr std::string_view indent = "  ";
// Columns of a record shown under the ruler; the rest are counted.
constexpr std::size_t most_shown_columns = 1000;
// The listing is handed on once it holds this much, a write for many records.
constexpr std::size_t listing_block = 64 * 1024;
// Overlaps listed one by one; the rest are counted.
constexpr std::size_t most_listed_overlaps = 20;

// The columns of the field table, as wide as their headings.
constexpr std::string_view field_heading = "field";
// The item, field and value listings share this heading, and its size is the least width of their
// name columns.
constexpr std::string_view name_heading = "name";
constexpr std::string_view record_heading = "record";
// Thirteen cells hold two six-digit numbers and the dash, as in 100000-100009. A longer span is
// not cut but pushes the rest of its line to the right.
constexpr std::size_t span_width = std::string_view("columns      ").size();
constexpr std::size_t length_width = std::string_view("length").size();
constexpr std::size_t type_width = std::string_view("decimal").size();
constexpr std::size_t decimals_width = std::string_view("decimals").size();
// Ten cells are enough for "grouped" but not for "decimal-comma", which takes 13;
// append_layout_listing widens the column when a field needs it.
constexpr std::size_t format_width = std::string_view("DD.MM.YYYY").size();

// Text in a column of the given width, left or right aligned, and the gap to the next column.
void append_cell(std::string& out, const TextPiece& piece, std::size_t width, bool right_aligned) {
  const std::string_view text = piece.text();
  // The sizes are unsigned, so they are compared before the subtraction: text of 12 in a width of
  // 10 would otherwise ask for an enormous fill.
  const std::size_t fill = text.size() < width ? width - text.size() : 0;
  if (right_aligned) out.append(fill, ' ');
  out += text;
  if (!right_aligned) out.append(fill, ' ');
  // The gap follows text that overfills its cell too, so neighbouring cells do not run together.
  out += "  ";
}

// Both ends are included: 5 and 7 give "5-7", while 5 and 5 give just "5".
std::string span_text(std::size_t first, std::size_t last) {
  return first == last ? joined({first}) : joined({first, "-", last});
}

// The field's columns counted from base; an open field's up to the record's end.
std::string field_span_text(const layout::Field& field, std::size_t base) {
  // A field with first 4 and length 3 gives "5-7" for base 1 and "4-6" for base 0. An open field
  // has no last column to work out, so this test comes before the length is used.
  if (field.open_end) return joined({field.first + base, "-end"});
  return span_text(field.first + base, field.first + field.length - 1 + base);
}

std::string_view format_text(const layout::Field& field) {
  using enum layout::FieldType;
  switch (field.type) {
    case date:
    case datetime:
    case time:
      return field.date.pattern;
    case integer:
    case decimal:
      // Numbers name their style only where it is one of these two; otherwise the cell stays
      // blank.
      if (field.number_style == layout::NumberStyle::grouped) return "grouped";
      if (field.number_style == layout::NumberStyle::decimal_comma) return "decimal-comma";
      return {};
    default:
      return {};
  }
}

// The padding and null tokens a field is read with, after its note.
void append_forms(std::string& out, const layout::Field& field) {
  if (field.pad != layout::no_pad) {
    // append_cell ends with two blanks, so a blank at the end of out means that no note was
    // written and no separator is due. The string must not be empty here, as back() needs a
    // character.
    if (out.back() != ' ') out += "; ";
    out += "pad ";
    // A NUL byte would not show in the listing, so it is spelled out.
    out += field.pad == '\0' ? std::string("nul") : std::string(1, field.pad);
  }
  if (!field.nulls.empty()) {
    if (out.back() != ' ') out += "; ";
    out += "null";
    for (std::size_t k = 0; k < field.nulls.size(); ++k) {
      // The first token follows a blank and later ones a bar, so two tokens A and B read as "null
      // A|B".
      append_joined(out, {k == 0 ? " " : "|", shown_name(field.nulls[k])});
    }
  }
}

std::string_view form_text(layout::LayoutForm form) {
  using enum layout::LayoutForm;
  switch (form) {
    case start_length:
      return "in the column,start,length form (starts counted from 0)";
    case start_length_from_one:
      return "in the column,start,length form, starts counted from 1 (the first field starts "
             "at 1)";
    case first_last:
      return "in the name,first,last form (columns from 1, both ends included)";
    case widths:
      return "in the name,width form (each field after the one before, from column 1)";
    case copybook:
      return "from a copybook";
  }
  // Reached for a value that no case names. The switch has no default, which lets a compiler warn
  // when a form is added without its text.
  return "";
}

// Walks the fields by first column and compares each with one earlier field, the one reaching
// furthest. With fields at 0 of length 10, at 2 of length 3 and at 6 of length 2, the third is
// compared with the first, whose end is 10; its neighbour ends at 5 and would hide the overlap. A
// field gives one line at most, so this is not a list of all overlapping pairs.
void append_overlaps(std::string& out, const layout::Layout& layout) {
  // By first column, then layout order.
  std::vector<std::uint64_t> firsts;
  firsts.reserve(layout.fields.size());
  for (const layout::Field& field : layout.fields) firsts.push_back(field.first);
  const std::vector<std::size_t> order = key_order(firsts);
  std::size_t listed = 0;
  std::size_t unlisted = 0;
  // Without fields there is no order[0] to read; the loop, starting at 1, then does nothing.
  std::size_t reaching = order.empty() ? 0 : order[0];  // the field that reaches furthest so far
  for (std::size_t k = 1; k < order.size(); ++k) {
    const layout::Field& before = layout.fields[reaching];
    const layout::Field& field = layout.fields[order[k]];
    const std::size_t before_end = before.first + before.length;
    // before_end is one past the last column, so fields that merely touch do not count: one at 0
    // of length 4 and one starting at 4 share nothing.
    if (field.first < before_end) {
      if (listed == most_listed_overlaps) {
        ++unlisted;
      } else {
        ++listed;
        // The shared part ends where the shorter reach ends. If the earlier field ends at 10, a
        // field at 6 of length 8 shares 4 columns with it, and one at 6 of length 2 shares 2.
        const std::size_t shared_end = std::min(before_end, field.first + field.length);
        append_joined(out, {"overlap: fields ", reaching + 1, " (", shown_name(before.name),
                            ") and ", order[k] + 1, " (", shown_name(field.name), ") share ",
                            columns_text(field.first, shared_end - field.first), "\n"});
      }
    }
    // Done after the report, for the fields still to come. On a tie the earlier field stays the
    // one to compare with.
    if (field.first + field.length > before_end) reaching = order[k];
  }
  if (unlisted > 0) {
    out += "and ";
    append_counted(out, unlisted, "overlap");
    out += " more\n";
  }
  // unlisted grows only once listed is at its limit, so listed alone tells whether anything was
  // written that needs a blank line after it.
  if (listed > 0) out += "\n";
}

// The record as a person can read it: decoded, one screen cell a column, with control and
// undefined bytes spelled out. The ruler counts columns: a character of several bytes is one
// where columns are characters, and its later bytes stand in its cell where they are bytes.
void append_record_text(std::string& out, std::string_view record, const layout::RowPlan& plan) {
  std::string text;
  Shown cells;  // its text only gives the width the ruler spans
  std::size_t width = 0;
  // Where columns are bytes, a character the last shown column cuts is shown as cut.
  const std::string_view shown =
      plan.character_columns ? record
                             : record.substr(0, std::min(record.size(), most_shown_columns));
  // k counts bytes while cells.starts counts columns, so the loop tests both: 1000 two-byte
  // characters fill the 1000 columns after 2000 bytes.
  std::size_t k = 0;
  for (; k < shown.size() && cells.starts.size() < most_shown_columns;) {
    const auto byte = static_cast<unsigned char>(shown[k]);
    cells.starts.push_back(width);
    std::size_t length = 1;
    std::string piece;
    const bool upper = byte >= first_upper_byte;
    // A byte to which the code page gives no character has length 0 there. It fails this test and
    // the next one, and so reaches the last branch, which spells it out.
    if (upper && plan.code_page != nullptr && (*plan.code_page)[byte].length > 0) {
      const Utf8Char& decoded = (*plan.code_page)[byte];
      piece = visible_utf8(std::string_view(decoded.bytes.data(), decoded.length));
    } else if (upper && plan.code_page == nullptr) {
      // Without a code page an upper byte begins a character of one or more bytes, which are taken
      // together so that the character is shown whole.
      length = character_size(shown.substr(k));
      piece = visible_utf8(shown.substr(k, length));
    } else {
      piece = visible(shown.substr(k, 1));
    }
    // In byte columns the later bytes of a character get the same start as its first. A two-byte
    // character at cell 5 gives the starts 5 and 5, and the next column starts at 6.
    for (std::size_t later = 1; later < length && !plan.character_columns; ++later) {
      cells.starts.push_back(width);
    }
    // Counts screen cells, not bytes: a decoded character takes one cell though its UTF-8 has
    // several bytes, while a spelled-out byte, known by its leading backslash, takes as many cells
    // as it has signs.
    width += piece.size() == 1 || (upper && piece.front() != '\\') ? 1 : piece.size();
    text += piece;
    k += length;
  }
  // The ruler stands above the text but needs its full width, so the text is gathered first and
  // both are written here.
  cells.text.assign(width, ' ');
  append_ruler(out, cells, indent);
  append_joined(out, {indent, text, "\n"});
  // What is left is counted in the plan's own columns. For a record of 1300 single-byte characters
  // k stops at 1000, and 300 more columns are reported.
  if (k < record.size()) {
    const std::string_view rest = record.substr(k);
    append_joined(out, {indent, "("});
    append_counted(out, plan.character_columns ? count_characters(rest) : rest.size(),
                   "more column");
    out += " not shown)\n";
  }
}

// A copybook's items with the offset and length a compiler's listing gives each, slack bytes
// included, to set beside one.
void append_items(std::string& out, const layout::Layout& layout) {
  // Without items not even the headings are written, so other layouts' listings have no trace of
  // this table.
  if (layout.items.empty()) return;
  constexpr std::string_view line_heading = "line";
  constexpr std::string_view level_heading = "level";
  constexpr std::string_view offset_heading = "offset";
  constexpr std::string_view occurs_heading = "occurs";
  std::size_t name_width = name_heading.size();
  std::size_t line_width = line_heading.size();
  // Offsets and lengths share one width, taken from the digits of the record length instead of
  // from a pass over the items.
  const std::size_t number_width =
      std::max(offset_heading.size(), joined({layout.record_length}).size());
  for (const layout::RecordItem& item : layout.items) {
    // Measures the very text the rows print, with FILLER for a nameless item; measuring the bare
    // name would let the columns slip.
    name_width = std::max(name_width, shown_name(item.name.empty() ? "FILLER" : item.name).size());
    line_width = std::max(line_width, joined({item.line}).size());
  }
  out += "items, offsets from 0 (of the first occurrence), lengths of one occurrence:\n";
  append_cell(out, line_heading, line_width, false);
  append_cell(out, level_heading, level_heading.size(), false);
  append_cell(out, name_heading, name_width, false);
  append_cell(out, offset_heading, number_width, true);
  append_cell(out, "length", number_width, true);
  append_cell(out, occurs_heading, occurs_heading.size(), false);
  out += "usage\n";
  for (const layout::RecordItem& item : layout.items) {
    // The row's start is kept as the limit for trimming the blanks left behind by an empty usage.
    const std::size_t line_start = out.size();
    append_cell(out, item.line, line_width, true);
    // Levels have two digits, as in a copybook: 5 is shown as 05.
    append_cell(out, item.level < 10 ? joined({"0", item.level}) : joined({item.level}),
                level_heading.size(), false);
    append_cell(out, shown_name(item.name.empty() ? "FILLER" : item.name), name_width, false);
    append_cell(out, item.first, number_width, true);
    append_cell(out, item.length, number_width, true);
    // An item that does not repeat has 0 here and gets a blank cell, not a zero.
    append_cell(out, item.occurs > 0 ? TextPiece(item.occurs) : TextPiece(""),
                occurs_heading.size(), true);
    out += item.usage;
    while (out.size() > line_start && out.back() == ' ') out.pop_back();
    out += '\n';
  }
  out += '\n';
}

// Whether the given form of descriptor word reads the first records; where another form
// reads them instead, the records are not read at all.
void append_descriptor_check(std::string& out, DescriptorForm given,
                             const layout::ConversionRoom& room) {
  if (room.start.empty()) return;  // no records: the listing says so
  // Works on the start of the data held in the room, so begin_records must have run on that room
  // before.
  const std::vector<DescriptorForm> fitting = forms_that_frame(room.start, room.start_is_whole);
  const bool reads = std::find(fitting.begin(), fitting.end(), given) != fitting.end();
  append_joined(out, {"\ndescriptor words: ", descriptor_options(given),
                      reads ? " reads the first records\n"
                            : " does not read the first records, nor does another form\n"});
}

// The count and the names come from the plan, not from the layout's list, so fields that the plan
// does not write are left out of both.
void append_header_row(std::string& out, std::string_view title, const layout::Layout& layout,
                       const layout::RowPlan& plan) {
  append_joined(out, {title, " ("});
  append_counted(out, plan.fields.size(), "field");
  append_joined(out, {"):\n", indent});
  for (std::size_t k = 0; k < plan.fields.size(); ++k) {
    if (k > 0) out += plan.style.delimiter;
    out += shown_name(layout.fields[plan.fields[k].layout_index].name);
  }
  out += '\n';
}

// Each type's tests and fields, then the overlaps and the header row of each: overlaps only
// matter within a type, whose fields read the same record.
void append_record_types(std::string& out, const layout::Layout& layout,
                         const layout::CsvStyle& style) {
  // Goes over the types twice: first one line for each type, then the overlaps and header row of
  // those with fields to write.
  append_counted(out, layout.record_types.size(), "record type");
  out += "; a record is of the first whose columns hold its values:\n";
  for (std::size_t type = 0; type < layout.record_types.size(); ++type) {
    const layout::RecordType& record_type = layout.record_types[type];
    append_joined(out, {indent, record_type.name, ": "});
    for (std::size_t k = 0; k < record_type.tests.size(); ++k) {
      const layout::RecordTest& test = record_type.tests[k];
      // Tests are joined by "and" and the values of one test by "or": a type may ask for A or B in
      // one place and for C in another.
      if (k > 0) out += " and ";
      append_joined(out,
                    {columns_text(test.first, test.width), " \"", quoted_bytes(test.value), "\""});
      for (const std::string& other : test.other_values) {
        append_joined(out, {" or \"", quoted_bytes(other), "\""});
      }
    }
    if (record_type.parent) {
      append_joined(out, {"; below ", layout.record_types[*record_type.parent].name});
    }
    for (std::size_t k = 0; k < record_type.carried.size(); ++k) {
      // carried holds indexes into the whole layout's fields. The type named after the key is the
      // key field's own, not taken from the parent.
      const layout::Field& key = layout.fields[record_type.carried[k]];
      append_joined(out, {k == 0 ? ", its rows beginning with " : ", ", shown_name(key.name),
                          " of the last ", layout.record_types[key.record_type].name});
    }
    const layout::Layout own = record_type_layout(layout, type);
    if (layout::writes_fields(layout, type)) {
      // The type's own layout counts the carried columns in front of the record's. With an extent
      // of 50 and 10 carried columns, the record itself is read through column 40.
      append_joined(out, {"; read through column ",
                          own.extent - layout::carried_columns(layout, type), "\n"});
    } else {
      out += "; its records are written nowhere, as all its fields are skipped\n";
    }
  }
  for (std::size_t type = 0; type < layout.record_types.size(); ++type) {
    // A type that writes nothing has no header row, and its overlaps are left out with it.
    if (!layout::writes_fields(layout, type)) continue;
    const layout::Layout own = record_type_layout(layout, type);
    out += '\n';
    append_overlaps(out, own);
    append_header_row(out, joined({"header row of ", layout.record_types[type].name}), own,
                      layout::plan_rows(own, style));
  }
}

// The record's values as its plan writes them, and the row it makes.
// The first carried fields read the columns before the record's own, shift of them.
struct CarriedPart {
  // Counts the leading fields whose values come from earlier records. The default of 0 suits a
  // layout without record types.
  std::size_t fields = 0;
  // Subtracted from a field's first column to find its place in the record as shown: 14 with a
  // shift of 10 gives 4, listed as column 5.
  std::size_t shift = 0;
};

// Runs each placed field through write_field and lists the result, building the row alongside from
// the same values. The fields come separately from the plan because their places may differ from
// record to record; characters is null where columns are bytes.
void append_values(std::string& out, const layout::Layout& layout, const layout::RowPlan& plan,
                   std::span<const layout::WrittenField> fields, const layout::FramedRecord& framed,
                   const layout::CharacterColumns* characters, std::vector<char>& room,
                   CarriedPart carried = {}) {
  std::size_t name_width = name_heading.size();
  for (const layout::WrittenField& field : fields) {
    name_width = std::max(name_width, shown_name(layout.fields[field.layout_index].name).size());
  }
  // write_field gets a bare pointer, so the room must hold the plan's field_bound before the loop.
  // It only grows, and the caller passes it again for the next record.
  room.resize(std::max(room.size(), plan.field_bound));
  const std::string_view record = framed.text;
  std::string row;
  bool stops = false;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const layout::WrittenField& written = fields[k];
    const layout::Field& field = layout.fields[written.layout_index];
    // Where the record's columns are characters, its bytes are its own text: no EBCDIC.
    const std::string_view bytes = characters != nullptr ? characters->field(written, record)
                                                         : layout::field_bytes(written, record);
    const std::string_view stored =
        characters != nullptr ? bytes : field_bytes(written, framed.stored);
    // Reset for each field, as write_field reports through it and one bad value must not mark the
    // next field.
    layout::BadKind bad = layout::BadKind::none;
    const char* end = layout::write_field(plan, written, bytes, stored, room.data(), bad);
    // Copied out because the next field is written over the same room.
    const std::string value(room.data(), static_cast<std::size_t>(end - room.data()));
    std::string line(indent);
    append_cell(line, shown_name(field.name), name_width, false);
    // An entry past the count of its table has no columns in this record.
    const std::size_t first = written.first - (k < carried.fields ? 0 : carried.shift);
    // Carried fields are tested first: an empty one means that no key has been seen yet, while an
    // empty field of the record itself is a table entry beyond the count.
    append_cell(line,
                k < carried.fields    ? std::string(written.length > 0 ? "carried" : "none yet")
                : written.length == 0 ? std::string("no entry")
                : field.open_end      ? field_span_text(field, 1)
                                      : span_text(first + 1, first + written.length),
                span_width, false);
    if (bad != layout::BadKind::none) {
      append_joined(line, {"BAD: ", bad_value_text(field, bad, bytes, plan.style.encoding)});
      if (plan.style.bad == layout::BadValues::stop) {
        // The loop goes on, so a record with several bad values shows them all in one run, though
        // it gets no row.
        stops = true;
      } else {
        append_joined(line, {"; written as ",
                             value.empty() ? std::string("an empty field") : visible_utf8(value)});
      }
    } else if (value.empty()) {
      // Nothing follows the columns cell on this line, so its fill is taken off.
      line.erase(line.find_last_not_of(' ') + 1);
    } else {
      line += visible_utf8(value);  // its blanks too: they are part of what is written
    }
    append_joined(out, {line, "\n"});
    // The delimiter depends on the position, not on the value, so empty fields keep their places:
    // three of them with a comma give ",,".
    if (k > 0) row += plan.style.delimiter;
    row += value;
  }
  // With two or more fields the row holds at least a delimiter, so this is the case of a single
  // empty field, whose line would otherwise be blank.
  if (row.empty()) row = "\"\"";  // as the row is written
  if (stops) {
    out += "row: none; the run stops at this record (--bad=keep or --bad=empty goes on)\n";
  } else {
    append_joined(out, {"row: ", visible_utf8(row), "\n"});
  }
}

}  // namespace

// Measures the column widths over the whole layout first, then prints heading and rows with those
// widths; a cell added to one must be added to the other in the same place.
void append_layout_listing(std::string& out, std::string_view layout_name,
                           const layout::Layout& layout, const layout::RowPlan& plan) {
  append_joined(out, {shown_name(layout_name), ": "});
  // Skipped fields are counted here but not in the header row below, so the two numbers can
  // differ.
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
  for (const layout::Field& field : layout.fields) {
    type_column = std::max(type_column, type_name(field.type).size());
    format_column = std::max(format_column, format_text(field).size());
  }
  std::size_t name_width = name_heading.size();
  for (const layout::Field& field : layout.fields) {
    // A skipped field is shown by its given name, as it gets no other.
    const bool skipped = field.type == layout::FieldType::skip;
    name_width = std::max(name_width, shown_name(skipped ? field.given_name : field.name).size());
  }
  // The record column appears only for a layout with record types; heading and rows both test this
  // flag.
  const bool typed = !layout.record_types.empty();
  std::size_t type_name_width = record_heading.size();
  for (const layout::RecordType& type : layout.record_types) {
    type_name_width = std::max(type_name_width, type.name.size());
  }
  append_cell(out, field_heading, field_heading.size(), false);
  if (typed) append_cell(out, record_heading, type_name_width, false);
  append_cell(out, name_heading, name_width, false);
  append_cell(out, "columns", span_width, false);
  append_cell(out, "from 0", span_width, false);
  append_cell(out, "length", length_width, false);
  append_cell(out, "type", type_column, false);
  append_cell(out, "decimals", decimals_width, false);
  append_cell(out, "format", format_column, false);
  out += "note\n";
  for (std::size_t k = 0; k < layout.fields.size(); ++k) {
    const layout::Field& field = layout.fields[k];
    const std::size_t line_start = out.size();
    const bool skipped = field.type == layout::FieldType::skip;
    // Fields are numbered from 1 in layout order, as the overlap lines of a layout without types
    // number them.
    append_cell(out, k + 1, field_heading.size(), true);
    if (typed) {
      append_cell(out, layout.record_types[field.record_type].name, type_name_width, false);
    }
    append_cell(out, shown_name(skipped ? field.given_name : field.name), name_width, false);
    append_cell(out, field_span_text(field, 1), span_width, false);
    append_cell(out, field_span_text(field, 0), span_width, false);
    // An open field's length depends on the record, so its cell stays blank.
    append_cell(out, field.open_end ? TextPiece("") : TextPiece(field.length), length_width, true);
    append_cell(out, layout::type_name(field.type), type_column, false);
    append_cell(out, field.decimals > 0 ? TextPiece(field.decimals) : TextPiece(""), decimals_width,
                true);
    append_cell(out, shown_name(format_text(field)), format_column, false);
    if (skipped) {
      out += "not written";
      if (!field.note.empty()) out += ": ";
    }
    // One explanation at most is given: the field's own note goes before a missing name, and that
    // before a repeated one. Skipped fields get neither of the last two, since their names are not
    // written.
    if (!field.note.empty()) {
      out += shown_name(field.note);
    } else if (!skipped && field.given_name.empty()) {
      append_joined(out, {"no name given: written as ", shown_name(field.name)});
    } else if (!skipped && field.name != field.given_name) {
      append_joined(out, {"the name \"", shown_name(field.given_name),
                          "\" is used before: written as ", shown_name(field.name)});
    }
    // Must stand between the note and the trimming, because it tells from the trailing blanks
    // whether there is a note.
    append_forms(out, field);
    // No blanks at the end of a line without a note.
    while (out.size() > line_start && out.back() == ' ') out.pop_back();
    out += '\n';
  }
  out += '\n';
  append_items(out, layout);
  for (const layout::VariableTable& table : layout.tables) {
    append_joined(out, {"variable table ", shown_name(table.name), ": ", table.least, " to ",
                        table.most, " entries of "});
    append_counted(out, table.entry_length, "byte");
    append_joined(out, {" from column ", table.first + 1, ", as many as ",
                        shown_name(layout.fields[table.count_field].name),
                        " says; the columns after it move nearer by the entries left out\n"});
  }
  if (!layout.tables.empty()) out += '\n';
  if (typed) {
    // Fields of different types read different records, so the overlaps and the header row of the
    // layout taken whole, written below, would make no sense here.
    append_record_types(out, layout, plan.style);
    return;
  }
  append_overlaps(out, layout);
  append_header_row(out, "header row", layout, plan);
}

// Reads up to the given number of records through the same calls for each: frame it, find its
// type, place its fields, then print text, values and row. The room, the column starts and the
// carried keys live outside the loop; the first two are reused, and the keys must last from one
// record to the next.
void append_record_listing(std::string& out, const layout::Layout& layout,
                           const layout::RowPlan& plan, const layout::RecordSource& source,
                           std::size_t records, bool skip_unknown, const ListingSpill& spill) {
  // Each type's own fields and plan; the whole layout's where it has no types.
  std::vector<layout::Layout> own;
  std::vector<layout::RowPlan> plans;
  own.reserve(layout.record_types.size());
  plans.reserve(layout.record_types.size());
  for (std::size_t type = 0; type < layout.record_types.size(); ++type) {
    own.push_back(layout::record_type_layout(layout, type));
  }
  // Plans are made once own is complete, so no layout moves after a plan has been made from it.
  for (const layout::Layout& type_layout : own) plans.push_back(plan_rows(type_layout, plan.style));
  std::vector<char> room;
  layout::ConversionRoom record_room;
  layout::CarriedKeys carried(layout, plan);
  // Must come before the first next_record, and before the descriptor check, which looks at what
  // this puts in the room.
  layout::begin_records(source, record_room);
  if (source.framing == RecordFraming::descriptors) {
    append_descriptor_check(out, source.descriptor, record_room);
  }
  // A type's extent includes its carried columns and so can exceed that of the whole layout. The
  // starts are sized for the widest, with one entry to spare.
  std::size_t widest = layout.extent;
  for (const layout::Layout& type_layout : own) widest = std::max(widest, type_layout.extent);
  std::vector<std::uint32_t> column_starts(widest + 1);
  std::size_t shown_records = 0;
  for (; shown_records < records; ++shown_records) {
    const std::optional<layout::FramedRecord> framed =
        layout::next_record(plan, source, record_room);
    if (!framed) break;
    // The line end is looked at once the first record has been read, and the remark is made a
    // single time.
    if (shown_records == 0 && source.framing == RecordFraming::lines &&
        source.input->line_end == '\r') {
      out += "\nthe data file's lines end in a carriage return alone: each is a record\n";
    }
    const std::string_view record = framed->text;
    // The input's own count, taken after next_record so that it includes this record.
    const std::uint64_t number = source.input->records;
    // A layout without types uses 0, so it passes as known below; whether own is empty tells the
    // two cases apart.
    const std::size_t type = own.empty() ? 0 : layout::record_type_of(layout.record_types, record);
    const bool known = type != layout::no_record_type;
    // Without a known type there is no valid index into record_types, so both parts stay 0.
    const CarriedPart carried_part{
        known && !own.empty() ? layout.record_types[type].carried.size() : 0,
        known && !own.empty() ? layout::carried_columns(layout, type) : 0};
    // Puts the carried keys in front of the record. The values are read from this copy, while the
    // text under the ruler comes from the record as it stands in the file.
    const layout::FramedRecord read =
        known && !own.empty() ? carried.pass(type, *framed, number, plans[type]) : *framed;
    // Without types the fields are placed anew for each record. With types they are the plan's
    // own, and the extent leaves out the carried columns so that it can be compared with the
    // record's length.
    const layout::PlacedFields placed =
        own.empty()
            ? place_fields(plan, layout.extent, *framed, number, record_room)
            : layout::PlacedFields{known ? std::span<const layout::WrittenField>(plans[type].fields)
                                         : std::span<const layout::WrittenField>(),
                                   known ? own[type].extent - carried_part.shift : layout.extent};
    const std::size_t length = plan.character_columns ? count_characters(record) : record.size();
    append_joined(out, {"\nrecord ", number, " ("});
    append_counted(out, length, "column");
    // Columns and bytes differ where characters take several bytes: five characters, one of them
    // of two bytes, read as "5 columns in 6 bytes".
    if (length != record.size()) append_joined(out, {" in ", record.size(), " bytes"});
    if (!own.empty()) {
      append_joined(out, {", ", known ? std::string_view(layout.record_types[type].name)
                                      : std::string_view("of no record type")});
    }
    if (!known) {
      // Nothing to compare its length with.
    } else if (length < placed.extent) {
      // Against an extent of 80, a record of 72 columns is 8 short.
      append_joined(out, {", ", placed.extent - length,
                          " short of the layout: the fields past its end are empty"});
    } else if (length > placed.extent && !layout.open_end) {
      append_joined(out, {", ", length - placed.extent, " past the layout, not read"});
    }
    out += "):\n";
    append_record_text(out, record, plan);
    // Without upper bytes a character is one byte, so byte positions serve as columns and no map
    // is made; the null pointer then tells append_values to read by bytes.
    const bool by_characters = plan.character_columns && layout::has_upper_byte(read.text);
    const layout::CharacterColumns characters =
        by_characters ? layout::map_columns(read.text, column_starts) : layout::CharacterColumns{};
    const layout::CharacterColumns* columns = by_characters ? &characters : nullptr;
    if (!known) {
      out += skip_unknown ? "row: none; skipped\n"
                          : "row: none; the run stops at this record (--skip-unknown goes on)\n";
    } else if (own.empty()) {
      append_values(out, layout, plan, placed.fields, *framed, columns, room);
    } else if (plans[type].fields.empty()) {
      out += "row: none; its type is written nowhere\n";
    } else {
      append_values(out, own[type], plans[type], placed.fields, read, columns, room, carried_part);
    }
    // Tested after a whole record, so out can pass the block size by as much as one record's
    // lines.
    if (out.size() >= listing_block) spill(out);
  }
  if (shown_records == 0) out += "\n(the data file has no records)\n";
}

}  // namespace zel::csv
