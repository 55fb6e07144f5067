/*
 * Turns what a conversion run finds wrong or worth noting into text for standard error; the
 * functions return strings and write to no stream. They share no state, so they can be called in
 * whatever order the findings come. Names pass through shown_name and raw values through
 * quoted_bytes, columns_text gives the place, and the longer messages are joined from these
 * pieces. A bad value's message also tries to say what would help, by guessing the encoding of its
 * bytes or by reading it again with common date patterns. The notes of unread columns, unknown
 * records and orphans come back empty when there is nothing to tell.
 */
#include "csv/messages.h"

#include <algorithm>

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
std::string patterns_that_read(const layout::Field& field, std::string_view bytes) {
  // The trial needs a plan to hand to write_field, so one of no fields is made; what matters for
  // the date is set in the WrittenField below.
  layout::RowPlan plan = layout::plan_rows({}, {});
  // write_field is given the start of this room but not its end, so the size has to come from the
  // bound for the field's length. One room serves all trials, as each writes from its start again.
  std::vector<char> room(layout::field_size_bound(field.length, 0));
  std::string found;
  for (const std::string_view pattern : common_date_patterns) {
    std::string fault;
    // The result is dereferenced below without a test, so a pattern added to common_date_patterns
    // must be one that parse_date_format accepts.
    const std::optional<layout::DateFormat> format = layout::parse_date_format(pattern, fault);
    layout::WrittenField date;
    // The value stands for a whole record here: the trial field begins at its first byte and takes
    // all of it, wherever the real field lies in the layout.
    date.first = 0;
    date.length = bytes.size();
    date.type = layout::FieldType::date;
    // The pointer leads to this turn's format, so neither the field nor the pointer may outlive
    // the loop body.
    date.date = &*format;
    // The route must suit the format, since write_field goes by it: plain dates have a route of
    // their own and other formats take the formed one.
    date.route = format->is_plain_date() ? layout::WriteRoute::date : layout::WriteRoute::formed;
    layout::BadKind bad = layout::BadKind::none;
    const char* end = layout::write_field(plan, date, bytes, room.data(), bad);
    // A pattern counts only if the value is not bad under it and something was written; a value
    // that gives an empty field proves nothing about its pattern.
    if (bad != layout::BadKind::none || end == room.data()) continue;
    // More than one pattern may fit: 03/04/2024 reads as DD/MM/YYYY and as MM/DD/YYYY, and both
    // are named, while 31/12/2024 leaves only the first, as there is no month 31.
    if (!found.empty()) found += " or ";
    found += pattern;
  }
  return found;
}

// What to do about a bad value: read the file in the encoding its bytes look like, give the
// date's format in the layout, or else convert every record and count the bad values.
std::string bad_value_advice(const layout::Field& field, const layout::BadValueStop& stop,
                             Encoding encoding) {
  // May hold no guess at all; the comparison with cp037 is then false, and the test for UTF-8 data
  // below asks for a guess before using it.
  const std::optional<Encoding> likely = likely_encoding(stop.bytes);
  // Tested first and for whatever kind of bad value: when the code page is wrong, a number or date
  // fails only as a consequence, and advice on its format would mislead. Data already read as
  // EBCDIC is left out, since naming a code page again would not help.
  if (!is_ebcdic(encoding) && likely == Encoding::cp037) {
    return joined({"the bytes look like EBCDIC: ", ebcdic_advice});
  }
  // A likely cp037 has returned above, so the name given here is that of another encoding. The
  // advice is conditional because a few bytes of one value are thin evidence for a whole file.
  if (stop.kind == layout::BadKind::not_in_encoding && encoding == Encoding::utf8 && likely) {
    const std::string_view name = encoding_name(*likely);
    return joined({"the bytes read as ", name, " text: give --encoding ", name,
                   " if the file is written in it"});
  }
  // An impossible date is tried again too: 12/31/2024 under DD/MM/YYYY has the right shape but
  // month 31, and MM/DD/YYYY reads it.
  if (stop.kind == layout::BadKind::not_a_date || stop.kind == layout::BadKind::impossible_date) {
    const std::string found = patterns_that_read(field, stop.bytes);
    if (!found.empty()) {
      return joined({"it reads as ", found, ": give that in the layout's format column (line ",
                     field.layout_line, ")"});
    }
  }
  // Reached also when a date fits none of the common patterns, so there is advice for each kind of
  // bad value.
  return "--bad=keep or --bad=empty converts every record and counts the bad values";
}

}  // namespace

// Works byte by byte, whatever the encoding: the value a"b becomes a\"b. The surrounding quotes
// are left to the caller, which can then put dots after the closing one.
std::string quoted_bytes(std::string_view bytes) {
  std::string shown;
  for (const char byte : bytes) {
    // A backslash or a quote of the value is marked, so none reads as an escape or an end.
    if (byte == '\\' || byte == '"') shown += '\\';
    append_visible(shown, byte);
  }
  return shown;
}

// Takes the name as a whole rather than by single bytes, and adds no backslash before a quote,
// since names are shown without quotes around them.
std::string shown_name(std::string_view name) {
  return visible_utf8(name);
}

// Takes a start counted from 0 and shows columns counted from 1: first 30 and length 9 give
// "columns 31-39", because first + length is already the last column in that count. The length
// must be at least 1.
std::string columns_text(std::size_t first, std::size_t length) {
  if (length == 1) return joined({"column ", first + 1});
  return joined({"columns ", first + 1, "-", first + length});
}

// For an open end the length is not consulted, since the last column differs from record to
// record.
std::string columns_text(const layout::Field& field) {
  if (field.open_end) return joined({"columns ", field.first + 1, " to the record's end"});
  return columns_text(field.first, field.length);
}

std::string layout_error_message(std::string_view layout_name, const layout::LayoutError& error) {
  std::string message = joined({"zel-csv: ", shown_name(layout_name)});
  if (error.line > 0) append_joined(message, {":", error.line});
  // The message quotes the layout's own bytes, which must not steer the terminal.
  append_joined(message, {": ", shown_name(error.message), "\n"});
  return message;
}

// Gives the value and its fault without place or line end, so that bad_value_message can set it
// inside a longer line. Field and encoding are used just for the kinds whose text names a pattern
// or an encoding.
std::string bad_value_text(const layout::Field& field, layout::BadKind kind, std::string_view bytes,
                           Encoding encoding) {
  std::string text = joined({"\"", quoted_bytes(bytes), "\" ", layout::bad_kind_text(kind)});
  if (kind == layout::BadKind::not_a_date)
    append_joined(text, {" ", shown_name(field.date.pattern)});
  if (kind == layout::BadKind::impossible_date)
    append_joined(text, {" (format ", shown_name(field.date.pattern), ")"});
  if (kind == layout::BadKind::impossible_time) {
    append_joined(text, {" (format ", shown_name(field.date.pattern), ")"});
  }
  // Names the encoding the data was read in, not the one guessed from the bytes; the guess belongs
  // to the advice.
  if (kind == layout::BadKind::not_in_encoding) append_joined(text, {" ", encoding_name(encoding)});
  return text;
}

// Makes two lines, each with the program's name in front: where and what the bad value is, then
// what to do about it.
std::string bad_value_message(std::string_view data_name, const layout::Field& field,
                              const layout::BadValueStop& stop, Encoding encoding,
                              std::string_view record_type) {
  // An empty record type leaves out the parentheses as well, so a layout without types shows
  // "record 3, field".
  const std::string type =
      record_type.empty() ? std::string() : joined({" (", shown_name(record_type), ")"});
  std::string message =
      joined({"zel-csv: ", shown_name(data_name), ": record ", stop.record, type, ", field ",
              shown_name(field.name), " (", columns_text(field),
              "): ", bad_value_text(field, stop.kind, stop.bytes, encoding), "\n"});
  append_joined(message, {"zel-csv: ", bad_value_advice(field, stop, encoding), "\n"});
  return message;
}

// Meant for runs under keep or empty: whatever is not keep is told as "as empty fields", so a run
// that stops at bad values must not come here.
std::string summary_message(std::string_view data_name, const layout::Layout& layout,
                            const layout::RowPlan& plan, const layout::ConversionSummary& summary) {
  const std::string prefix = joined({"zel-csv: ", shown_name(data_name), ": "});
  std::string message = joined(
      {prefix, counted(summary.bad_values, "bad value"), " in ", counted(summary.records, "record"),
       ", written ",
       plan.style.bad == layout::BadValues::keep ? "as they stand" : "as empty fields", ":\n"});
  // The tallies run parallel to the plan's fields, not the layout's; layout_index leads from one
  // to the other. Indexing the layout with k would name the wrong field where the two orders
  // differ.
  for (std::size_t k = 0; k < plan.fields.size(); ++k) {
    const layout::FieldTally& tally = summary.bad_by_field[k];
    if (tally.count == 0) continue;
    const layout::Field& field = layout.fields[plan.fields[k].layout_index];
    append_joined(message, {"  ", shown_name(field.name), " (", columns_text(field),
                            "): ", tally.count, tally.count == 1 ? ", record " : ", records "});
    // The count goes on after the list of first records is full, so the smaller of the two bounds
    // the loop. With 7 bad values and 5 numbers kept, five are listed and ", ..." follows. The
    // type is spelled out because the two arguments need not share one.
    const std::size_t listed = std::min<std::uint64_t>(tally.count, tally.first_records.size());
    for (std::size_t r = 0; r < listed; ++r) {
      if (r > 0) message += ", ";
      append_joined(message, {tally.first_records[r]});
    }
    if (tally.count > listed) message += ", ...";
    message += "\n";
  }
  // One of the two counts may be 0 here and is still told, so the line keeps one form.
  if (summary.short_records > 0 || summary.long_records > 0) {
    append_joined(
        message, {prefix, counted(summary.short_records, "record"), " shorter and ",
                  summary.long_records, " longer than the layout's ", layout.extent, " columns\n"});
  }
  return message;
}

// Spells the form as it would be typed, so the text can be copied to the command line: blocked,
// little and not counting the word gives "--bdw --rdw=little-exclusive". The names must stay those
// that the --rdw option takes.
std::string descriptor_options(DescriptorForm form) {
  return joined({form.blocked ? "--bdw " : "",
                 "--rdw=", form.order == ByteOrder::big ? "big" : "little",
                 form.counts_word ? "" : "-exclusive"});
}

std::string listed_descriptor_options(const std::vector<DescriptorForm>& forms) {
  std::string text;
  for (std::size_t k = 0; k < forms.size(); ++k) {
    // The last form is joined by " or " and those before it by commas: three forms read "a, b or
    // c", two read "a or b", and one stands alone.
    if (k > 0) text += k + 1 == forms.size() ? " or " : ", ";
    text += descriptor_options(forms[k]);
  }
  return text;
}

namespace {

// What the start of the records says of the form of their words, where the given one fails.
std::string fitting_forms_text(const layout::RecordCut& cut, DescriptorForm given) {
  // If the given form is among those that fit, the form is not to blame and nothing is added. An
  // empty list passes this test, as the search finds nothing in it, and gets its own text next.
  const std::vector<DescriptorForm>& fitting = cut.fitting_forms;
  if (std::find(fitting.begin(), fitting.end(), given) != fitting.end()) return {};
  if (fitting.empty()) return "; no form of descriptor word reads the first records";
  return joined({"; the first records read with ", listed_descriptor_options(fitting)});
}

}  // namespace

// Builds one line for each gap with filled records and one for data past the layout's extent, and
// returns an empty string if there are none.
std::string unread_notes(std::string_view data_name, const layout::UnreadCheck& check) {
  const std::string prefix = joined({"zel-csv: ", shown_name(data_name), ": note: "});
  const auto first_of = [](const layout::FilledTally& tally) {
    const std::string_view bytes = tally.first_bytes;
    // The bytes are cut before they are quoted, so a spelled-out byte is never split. The dots go
    // after the closing quote, where they cannot pass for bytes of the value.
    const bool cut = bytes.size() > layout::most_shown_unread_bytes;
    return joined({", the first record ", tally.first_record, " (\"",
                   quoted_bytes(bytes.substr(0, layout::most_shown_unread_bytes)),
                   cut ? "\"...)\n" : "\")\n"});
  };
  std::string notes;
  for (std::size_t k = 0; k < check.gaps.size(); ++k) {
    // filled_gaps runs parallel to gaps: the tally at k belongs to the byte range at k.
    const layout::FilledTally& tally = check.filled_gaps[k];
    if (tally.records == 0) continue;
    const layout::ByteRange gap = check.gaps[k];
    append_joined(notes, {prefix, columns_text(gap.first, gap.length),
                          gap.length == 1 ? " is" : " are", " read by no field but not blank in ",
                          counted(tally.records, "record"), first_of(tally)});
  }
  const layout::FilledTally& past = check.filled_past_extent;
  if (past.records > 0) {
    append_joined(notes,
                  {prefix, counted(past.records, "record"), past.records == 1 ? " goes" : " go",
                   " on past the layout's ", check.extent, " columns, not blank up to column ",
                   check.filled_end, first_of(past)});
  }
  return notes;
}

// The switch finishes the line begun here. A CutAt value without a case would leave just the
// prefix, with no line end, so a new value needs its own case.
std::string record_cut_message(std::string_view data_name, const layout::RecordCut& cut,
                               const CsvOptions& options) {
  std::string message = joined({"zel-csv: ", shown_name(data_name), ": "});
  switch (cut.at) {
    case layout::CutAt::descriptor:
    case layout::CutAt::block_descriptor: {
      const bool block = cut.at == layout::CutAt::block_descriptor;
      append_joined(message, {"the ", block ? "block" : "record", " descriptor word at byte ",
                              cut.offset, " gives no length a ", block ? "block" : "record",
                              " can have", fitting_forms_text(cut, options.descriptor), "\n"});
      break;
    }
    // The text names the fitting forms outright, so the list must not be empty for this kind of
    // cut.
    case layout::CutAt::other_form:
      append_joined(message, {"the records from byte ", cut.offset, " read with ",
                              listed_descriptor_options(cut.fitting_forms), ", not with ",
                              descriptor_options(options.descriptor), "\n"});
      break;
    case layout::CutAt::header:
      append_joined(message, {"the file ends at byte ", cut.offset, ", within its header of ",
                              options.header_bytes, " bytes\n"});
      break;
    // The cut does not tell which shortage caused it, so the message adds what the options allow
    // for: the fixed length, a trailer held back from the records, or both.
    case layout::CutAt::record:
      append_joined(message, {"the file ends within the record at byte ", cut.offset});
      if (options.framing == RecordFraming::fixed_length) {
        append_joined(message, {", before its ", options.record_length, " bytes"});
      }
      if (options.trailer_bytes > 0) {
        append_joined(message,
                      {", or leaves too few bytes for its trailer of ", options.trailer_bytes});
      }
      // A length read from a word of the wrong form can also run past the file's end, so the forms
      // that fit are worth naming here too.
      if (options.framing == RecordFraming::descriptors) {
        message += fitting_forms_text(cut, options.descriptor);
      }
      message += "\n";
      break;
  }
  return message;
}

// Goes from the count to its table and from there to the field that holds the count, both by index
// into this layout. A value that is no number and one out of range share the wording, as the range
// answers both.
std::string count_out_of_range_message(std::string_view data_name, const layout::Layout& layout,
                                       const layout::CountOutOfRange& count) {
  const layout::VariableTable& table = layout.tables[count.table];
  const layout::Field& field = layout.fields[table.count_field];
  return joined({"zel-csv: ", shown_name(data_name), ": record ", count.record, ", field ",
                 shown_name(field.name), " at byte ", count.offset, ": \"",
                 quoted_bytes(count.bytes), "\" is no count of ", shown_name(table.name),
                 ", which has ", table.least, " to ", table.most, " entries\n"});
}

std::string bad_record_length_message(std::string_view data_name, const CsvOptions& options,
                                      const layout::BadRecordLength& length) {
  std::string message =
      joined({"zel-csv: ", shown_name(data_name), ": record ", length.record, ", field ",
              shown_name(options.length_field), " at byte ", length.offset, ": "});
  // A length is present when the field's bytes gave a number, which is then out of range; without
  // one, the bytes themselves are shown.
  if (length.length) {
    append_joined(message, {"a length of ", *length.length, "; a record that holds the field has ",
                            length.least, " to ", layout::longest_record, " bytes\n"});
  } else {
    append_joined(message, {"\"", quoted_bytes(length.bytes), "\" is not a whole number\n"});
  }
  return message;
}

std::string byte_order_mark_note(std::string_view data_name, Encoding encoding) {
  std::string note = joined({"zel-csv: ", shown_name(data_name),
                             ": note: a UTF-8 byte-order mark begins the file and is skipped"});
  // With UTF-8 chosen the mark is expected and skipping it is all there is to say; with another
  // encoding it hints that the choice may be wrong.
  if (encoding != Encoding::utf8) {
    append_joined(note, {"; the file may be UTF-8 rather than ", encoding_name(encoding)});
  }
  note += "\n";
  return note;
}

// The second line names the option that goes on past such records. The dots appear when the record
// has more bytes than those kept.
std::string unknown_record_message(std::string_view data_name,
                                   const layout::UnknownRecordStop& stop) {
  return joined({"zel-csv: ", shown_name(data_name), ": record ", stop.record,
                 " is of none of the layout's record types: \"", quoted_bytes(stop.first_bytes),
                 stop.more ? "\"...\n" : "\"\n",
                 "zel-csv: --skip-unknown converts the other records and counts these\n"});
}

std::string unknown_records_note(std::string_view data_name, const layout::UnknownTally& unknown) {
  if (unknown.count == 0) return {};
  std::string note =
      joined({"zel-csv: ", shown_name(data_name), ": skipped ", counted(unknown.count, "record"),
              " of no record type (", unknown.count == 1 ? "record " : "records "});
  // As in the summary, the count may exceed the record numbers kept, and the dots at the end then
  // stand for the rest.
  const std::size_t listed = std::min<std::uint64_t>(unknown.count, unknown.first_records.size());
  for (std::size_t r = 0; r < listed; ++r) {
    if (r > 0) note += ", ";
    append_joined(note, {unknown.first_records[r]});
  }
  note += unknown.count > listed ? ", ...)\n" : ")\n";
  return note;
}

// The type is an index into the layout's record types, and the tally must be that type's own,
// since the note names the type beside the count.
std::string orphans_note(std::string_view data_name, const layout::Layout& layout, std::size_t type,
                         const layout::OrphanTally& orphans) {
  if (orphans.count == 0) return {};
  const layout::RecordType& own = layout.record_types[type];
  constexpr std::string_view empty_keys =
      " came before a record of a segment above, whose keys the rows carry: those fields are "
      "empty (";
  const std::string noun = joined({own.name, " record"});
  std::string note =
      joined({"zel-csv: ", shown_name(data_name), ": ", counted(orphans.count, Noun(noun, {})),
              empty_keys, orphans.count == 1 ? "record " : "records "});
  const std::size_t listed = std::min<std::uint64_t>(orphans.count, orphans.first_records.size());
  for (std::size_t r = 0; r < listed; ++r) {
    if (r > 0) note += ", ";
    append_joined(note, {orphans.first_records[r]});
  }
  note += orphans.count > listed ? ", ...)\n" : ")\n";
  return note;
}

std::string record_too_long_message(std::string_view data_name,
                                    const layout::RecordTooLong& too_long, Encoding encoding,
                                    bool in_characters) {
  std::string message =
      joined({"zel-csv: ", shown_name(data_name), ": record ", too_long.record, " is longer than ",
              layout::longest_record, in_characters ? " characters" : " bytes",
              ", the longest zel-csv reads\n"});
  // Without a start there is nothing to judge line ends or encoding by, so no advice is given.
  if (too_long.start.empty()) return message;
  // The EBCDIC advice already tells of --record-length and --rdw, so one of the two texts is
  // enough. Data read as EBCDIC goes to the second, as its encoding needs no advice.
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
