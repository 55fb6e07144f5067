#include "csv/messages.h"

#include <array>
#include <optional>
#include <vector>

#include "convert/field_writer.h"
#include "layout/date_format.h"

#include "text/encoding_guess.h"
#include "text/joined_text.h"
#include "text/visible_text.h"

namespace zel::csv {

namespace {

std::string counted(std::uint64_t count, std::string_view thing) {
  return joined({count, " ", thing, count == 1 ? "" : "s"});
}

// EBCDIC pages share their letters and digits and part ways in a few signs: cp037 is the most
// common, the others are named for the user to choose.
constexpr std::string_view ebcdic_advice =
    "give its code page, such as --encoding cp037 (or cp500, cp1047, cp1140), with "
    "--record-length N or --rdw where records have no line ends";

// Patterns dates are often written in, tried on a date that does not read.
constexpr std::array<std::string_view, 12> common_date_patterns = {
    "YYYYMMDD",   "DDMMYYYY",   "MMDDYYYY",   "YYYY-MM-DD", "DD.MM.YYYY", "DD/MM/YYYY",
    "MM/DD/YYYY", "YYYY/MM/DD", "DD-MM-YYYY", "YYMMDD",     "DDMMYY",     "DD.MM.YY"};

// The common patterns that read the date, as "DD/MM/YYYY or MM/DD/YYYY"; empty for none.
std::string patterns_that_read(const Field& field, std::string_view bytes) {
  RowPlan plan = plan_rows({}, {});
  std::vector<char> room(field_size_bound(field.length, 0));
  std::string found;
  for (const std::string_view pattern : common_date_patterns) {
    std::string fault;
    const std::optional<DateFormat> format = parse_date_format(pattern, fault);
    WrittenField date;
    date.first = 0;
    date.length = bytes.size();
    date.type = FieldType::date;
    date.date = &*format;
    BadKind bad = BadKind::none;
    const char* end = write_field(plan, date, bytes, room.data(), bad);
    if (bad != BadKind::none || end == room.data()) continue;
    if (!found.empty()) found += " or ";
    found += pattern;
  }
  return found;
}

// What to do about a bad value: read the file in the encoding its bytes look like, give the
// date's format in the layout, or else convert every record and count the bad values.
std::string bad_value_advice(const Field& field, const BadValueStop& stop, Encoding encoding) {
  const std::optional<Encoding> likely = likely_encoding(stop.bytes);
  if (!is_ebcdic(encoding) && likely == Encoding::cp037) {
    return joined({"the bytes look like EBCDIC: ", ebcdic_advice});
  }
  if (stop.kind == BadKind::not_in_encoding && encoding == Encoding::utf8 && likely) {
    const std::string_view name = encoding_name(*likely);
    return joined({"the bytes read as ", name, " text: give --encoding ", name,
                   " if the file is written in it"});
  }
  if (stop.kind == BadKind::not_a_date || stop.kind == BadKind::impossible_date) {
    const std::string found = patterns_that_read(field, stop.bytes);
    if (!found.empty()) {
      return joined({"it reads as ", found, ": give that in the layout's format column (line ",
                     field.layout_line, ")"});
    }
  }
  return "--bad=keep or --bad=empty converts every record and counts the bad values";
}

}  // namespace

std::string quoted_bytes(std::string_view bytes) {
  std::string shown;
  for (const char byte : bytes) {
    // A backslash or a quote of the value is marked, so none reads as an escape or an end.
    if (byte == '\\' || byte == '"') shown += '\\';
    append_visible(shown, byte);
  }
  return shown;
}

std::string shown_name(std::string_view name) {
  return visible_utf8(name);
}

std::string columns_text(std::size_t first, std::size_t length) {
  if (length == 1) return joined({"column ", first + 1});
  return joined({"columns ", first + 1, "-", first + length});
}

std::string layout_error_message(std::string_view layout_name, const LayoutError& error) {
  std::string message = joined({"zel-csv: ", shown_name(layout_name)});
  if (error.line > 0) append_joined(message, {":", error.line});
  // The message quotes the layout's own bytes, which must not steer the terminal.
  append_joined(message, {": ", shown_name(error.message), "\n"});
  return message;
}

std::string bad_value_text(const Field& field, BadKind kind, std::string_view bytes,
                           Encoding encoding) {
  std::string text = joined({"\"", quoted_bytes(bytes), "\" ", bad_kind_text(kind)});
  if (kind == BadKind::not_a_date) append_joined(text, {" ", shown_name(field.date.pattern)});
  if (kind == BadKind::impossible_date)
    append_joined(text, {" (format ", shown_name(field.date.pattern), ")"});
  if (kind == BadKind::not_in_encoding) append_joined(text, {" ", encoding_name(encoding)});
  return text;
}

std::string bad_value_message(std::string_view data_name, const Field& field,
                              const BadValueStop& stop, Encoding encoding) {
  std::string message =
      joined({"zel-csv: ", shown_name(data_name), ": record ", stop.record, ", field ",
              shown_name(field.name), " (", columns_text(field.first, field.length),
              "): ", bad_value_text(field, stop.kind, stop.bytes, encoding), "\n"});
  append_joined(message, {"zel-csv: ", bad_value_advice(field, stop, encoding), "\n"});
  return message;
}

std::string summary_message(std::string_view data_name, const Layout& layout, const RowPlan& plan,
                            const ConversionSummary& summary) {
  const std::string prefix = joined({"zel-csv: ", shown_name(data_name), ": "});
  std::string message =
      joined({prefix, counted(summary.bad_values, "bad value"), " in ",
              counted(summary.records, "record"), ", written ",
              plan.style.bad == BadValues::keep ? "as they stand" : "as empty fields", ":\n"});
  for (std::size_t k = 0; k < plan.fields.size(); ++k) {
    const FieldTally& tally = summary.bad_by_field[k];
    if (tally.count == 0) continue;
    const Field& field = layout.fields[plan.fields[k].layout_index];
    append_joined(message,
                  {"  ", shown_name(field.name), " (", columns_text(field.first, field.length),
                   "): ", tally.count, tally.count == 1 ? ", record " : ", records "});
    const std::size_t listed = std::min<std::uint64_t>(tally.count, tally.first_records.size());
    for (std::size_t r = 0; r < listed; ++r) {
      if (r > 0) message += ", ";
      append_joined(message, {tally.first_records[r]});
    }
    if (tally.count > listed) message += ", ...";
    message += "\n";
  }
  if (summary.short_records > 0 || summary.long_records > 0) {
    append_joined(
        message, {prefix, counted(summary.short_records, "record"), " shorter and ",
                  summary.long_records, " longer than the layout's ", layout.extent, " columns\n"});
  }
  return message;
}

std::string unread_notes(std::string_view data_name, const UnreadCheck& check) {
  const std::string prefix = joined({"zel-csv: ", shown_name(data_name), ": note: "});
  const auto first_of = [](const FilledTally& tally) {
    const std::string_view bytes = tally.first_bytes;
    const bool cut = bytes.size() > most_shown_unread_bytes;
    return joined({", the first record ", tally.first_record, " (\"",
                   quoted_bytes(bytes.substr(0, most_shown_unread_bytes)),
                   cut ? "\"...)\n" : "\")\n"});
  };
  std::string notes;
  for (std::size_t k = 0; k < check.gaps.size(); ++k) {
    const FilledTally& tally = check.filled_gaps[k];
    if (tally.records == 0) continue;
    const ByteRange gap = check.gaps[k];
    append_joined(notes, {prefix, columns_text(gap.first, gap.length),
                          gap.length == 1 ? " is" : " are", " read by no field but not blank in ",
                          counted(tally.records, "record"), first_of(tally)});
  }
  const FilledTally& past = check.filled_past_extent;
  if (past.records > 0) {
    append_joined(notes,
                  {prefix, counted(past.records, "record"), past.records == 1 ? " goes" : " go",
                   " on past the layout's ", check.extent, " columns, not blank up to column ",
                   check.filled_end, first_of(past)});
  }
  return notes;
}

std::string record_cut_message(std::string_view data_name, const RecordCut& cut,
                               RecordFraming framing, std::size_t record_length) {
  std::string message = joined({"zel-csv: ", shown_name(data_name), ": "});
  if (cut.bad_descriptor) {
    append_joined(message, {"the record descriptor word at byte ", cut.offset,
                            " gives no length a record can have\n"});
  } else if (framing == RecordFraming::fixed_length) {
    append_joined(message, {"the file ends within the record at byte ", cut.offset, ", before its ",
                            record_length, " bytes\n"});
  } else {
    append_joined(message, {"the file ends within the record at byte ", cut.offset, "\n"});
  }
  return message;
}

std::string record_too_long_message(std::string_view data_name, const RecordTooLong& too_long,
                                    Encoding encoding) {
  std::string message =
      joined({"zel-csv: ", shown_name(data_name), ": record ", too_long.record, " is longer than ",
              longest_record, " bytes, the longest zel-csv reads\n"});
  if (too_long.start.empty()) return message;
  if (!is_ebcdic(encoding) && likely_encoding(too_long.start) == Encoding::cp037) {
    append_joined(
        message,
        {"zel-csv: it holds no line feed and its bytes look like EBCDIC: ", ebcdic_advice, "\n"});
  } else {
    message +=
        "zel-csv: it holds no line feed: give --record-length N or --rdw for records "
        "without line ends\n";
  }
  return message;
}

}  // namespace zel::csv
