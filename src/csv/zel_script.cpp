/*
 * Makes the text of a zel script from a layout, or the list of reasons why there can be none.
 * zel_script_for first picks the fields to write and notes those whose bytes zel cannot copy, then
 * builds their items while counting the joined length, and check_limits holds the totals against
 * the limits. The reasons go into one list instead of ending the work at the first, so a user sees
 * them together. The text is set only while that list is empty, so a result has either a text or
 * reasons.
 */
#include "csv/zel_script.h"

#include <algorithm>

#include "io/output_line_writer.h"
#include "script/entry.h"
#include "script/script_loader.h"
#include "script/script_syntax.h"
#include "text/integer_field.h"
#include "text/joined_text.h"
#include "text/visible_text.h"

namespace zel {

namespace {

// A range's numbers have three digits.
constexpr std::size_t largest_named_column() {
  // One factor of ten for each digit, less one: three digits give 1000, so 999.
  std::size_t largest = 1;
  for (std::size_t k = 0; k < number_field_width; ++k) largest *= 10;
  return largest - 1;
}

bool is_quoted(const layout::Field& field) {
  return field.type == layout::FieldType::text || field.type == layout::FieldType::raw;
}

// A field counts columns from 0, the script from 1 with both ends included. So first + 1 is the
// start, and first + length is already the last column: first 5 and length 10 give 6:15.
std::string item_of(const layout::Field& field) {
  std::string item;
  if (is_quoted(field)) item += script::quoting_mark;
  append_joined(item, {field.first + 1, script::colon, field.first + field.length});
  return item;
}

// A name on a comment line of its own: a line end inside it would begin a line of the script.
std::string comment_of(std::string_view name) {
  std::string comment = {script::comment_mark, ' '};
  for (const char c : name) comment += c == '\r' || c == '\n' ? ' ' : c;
  return comment;
}

std::string field_named(const layout::Field& field) {
  return joined({"the field \"", visible_utf8(field.name), "\""});
}

// "entries: 201 fields to write, 1 more than zel's 200".
std::string overrun(std::string_view what, std::size_t count, std::string_view things,
                    std::size_t limit) {
  return joined({what, ": ", count, things, ", ", count - limit, " more than zel's ", limit});
}

void check_limits(const std::vector<const layout::Field*>& written, std::size_t joined_length,
                  std::vector<std::string>& overruns) {
  // In each of these checks a total equal to the limit still fits.
  if (written.size() > script::entry_table_size) {
    overruns.push_back(
        overrun("entries", written.size(), " fields to write", script::entry_table_size));
  }
  if (joined_length > script::script_text_size) {
    overruns.push_back(
        overrun("script text", joined_length, " characters joined", script::script_text_size));
  }
  // One delimiter between neighbours, so one fewer than the fields; without the test for empty,
  // the unsigned 0 - 1 would wrap to a huge length. A quoted field counts two characters more than
  // its columns: one text field of 510 columns makes a line of 512.
  std::size_t line_length = written.empty() ? 0 : written.size() - 1;
  for (const layout::Field* field : written)
    line_length += field->length + (is_quoted(*field) ? 2 : 0);
  if (line_length > assembled_line_limit) {
    overruns.push_back(overrun("output line", line_length, " characters", assembled_line_limit));
  }
  // The field that ends last need not be the last one written or the one that starts furthest
  // right, so the ends are compared. Where several end at the same column, the first of them is
  // named.
  const auto furthest = std::max_element(written.begin(), written.end(),
                                         [](const layout::Field* a, const layout::Field* b) {
                                           return a->first + a->length < b->first + b->length;
                                         });
  // With no field to write there is no furthest one, and the iterator must not be followed.
  if (furthest != written.end()) {
    const std::size_t last = (*furthest)->first + (*furthest)->length;
    if (last > largest_named_column()) {
      overruns.push_back(joined({"record columns: ", field_named(**furthest), " ends at column ",
                                 last, ", ", last - largest_named_column(), " past column ",
                                 largest_named_column(), ", the last a range of zel can name"}));
    }
  }
}

}  // namespace

ZelScript zel_script_for(const layout::Layout& layout, char delimiter) {
  ZelScript script;
  std::vector<const layout::Field*> written;
  for (const layout::Field& field : layout.fields) {
    // Skipped before its storage is looked at, so a packed field that is not written does not stop
    // the script.
    if (field.type == layout::FieldType::skip) continue;
    if (field.storage == layout::NumberStorage::packed ||
        field.storage == layout::NumberStorage::binary) {
      script.overruns.push_back(joined({field_named(field),
                                        " holds a packed or binary number, whose bytes zel "
                                        "copies as they stand and may read as a line end"}));
    } else if (field.type == layout::FieldType::national ||
               (field.storage != layout::NumberStorage::display &&
                field.storage != layout::NumberStorage::overpunch)) {
      script.overruns.push_back(joined({field_named(field),
                                        " holds binary bytes (a floating-point number or UTF-16 "
                                        "text), which zel copies as they stand"}));
    }
    // A field refused above is still kept here, so the totals checked later count it too. The
    // pointer leads into the caller's layout, which outlives this list.
    written.push_back(&field);
  }
  if (delimiter == ' ') {
    script.overruns.emplace_back(
        "the delimiter: a K directive cannot give a blank alone, as zel drops the blanks that "
        "end a line");
  }
  std::string items;
  // The K directive takes its letter, the separator and the comma that ends its line.
  std::size_t joined_length = script::directive_length;
  for (const layout::Field* field : written) {
    const std::string item = item_of(*field);
    // The 1 is for the comma that joins the item to what follows. The comment line with the name
    // goes into the items but is not counted.
    joined_length += item.size() + 1;
    append_joined(items, {comment_of(field->name), "\n", item, "\n"});
  }
  check_limits(written, joined_length, script.overruns);
  if (!script.overruns.empty()) return script;
  script.text =
      "! Each field as its bytes stand in the record: unlike zel-csv, zel keeps the blanks\n"
      "! around a value, doubles no double quote inside one, copies numbers and dates as\n"
      "! they are and writes no header row.\n";
  append_joined(script.text, {"K", delimiter, "\n", items});
  return script;
}

}  // namespace zel
