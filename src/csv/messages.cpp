#include "csv/messages.h"

#include "text/joined_text.h"
#include "text/visible_text.h"

namespace zel::csv {

namespace {

std::string counted(std::uint64_t count, std::string_view thing) {
  return joined({count, " ", thing, count == 1 ? "" : "s"});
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

std::string columns_text(const Field& field) {
  if (field.open_end) return joined({"columns ", field.first + 1, " to the record's end"});
  return columns_text(field.first, field.length);
}

std::string layout_error_message(std::string_view layout_name, const LayoutError& error) {
  std::string message = joined({"zel-csv: ", shown_name(layout_name)});
  if (error.line > 0) append_joined(message, {":", error.line});
  append_joined(message, {": ", error.message, "\n"});
  return message;
}

std::string bad_value_text(const Field& field, BadKind kind, std::string_view bytes,
                           Encoding encoding) {
  std::string text = joined({"\"", quoted_bytes(bytes), "\" ", bad_kind_text(kind)});
  if (kind == BadKind::not_a_date) append_joined(text, {" ", field.date.pattern});
  if (kind == BadKind::impossible_time) append_joined(text, {" (format ", field.date.pattern, ")"});
  if (kind == BadKind::impossible_date) append_joined(text, {" (format ", field.date.pattern, ")"});
  if (kind == BadKind::not_in_encoding) append_joined(text, {" ", encoding_name(encoding)});
  return text;
}

std::string bad_value_message(std::string_view data_name, const Field& field,
                              const BadValueStop& stop, Encoding encoding) {
  constexpr std::string_view advice =
      "\nzel-csv: --bad=keep or --bad=empty converts every record and counts the bad values\n";
  return joined({"zel-csv: ", shown_name(data_name), ": record ", stop.record, ", field ",
                 shown_name(field.name), " (", columns_text(field),
                 "): ", bad_value_text(field, stop.kind, stop.bytes, encoding), advice});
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
    append_joined(message, {"  ", shown_name(field.name), " (", columns_text(field),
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

std::string record_too_long_message(std::string_view data_name, std::uint64_t record) {
  return joined({"zel-csv: ", shown_name(data_name), ": record ", record, " is longer than ",
                 longest_record, " bytes, the longest zel-csv reads\n"});
}

}  // namespace zel::csv
