/*
 * Drafts a layout from a data file: it reads the records, gathers facts about their columns,
 * infers fields from these and writes them as a layout table to standard output. infer runs the
 * steps in order, and each step hands back a RunEnd, a status with a message, which run_infer
 * prints to the error stream. For UTF-8 the facts are gathered twice, by bytes and by characters,
 * and the record lengths decide which set is used.
 */
#include "csv/infer_command.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "convert/row_plan.h"
#include "csv/command_end.h"
#include "csv/messages.h"
#include "csv/output_guard.h"
#include "infer/inferred_layout.h"
#include "infer/sample_facts.h"
#include "io/record_input.h"
#include "layout/layout_table.h"
#include "text/joined_text.h"

namespace zel::csv {

namespace {

// The shortest and the longest of the records read.
struct LengthRange {
  // The starting values are the wrong way round, so the first length sets both. With no length
  // added they differ, and agrees() is false.
  std::size_t shortest = std::numeric_limits<std::size_t>::max();
  std::size_t longest = 0;
  void add(std::size_t length) {
    shortest = std::min(shortest, length);
    longest = std::max(longest, length);
  }
  [[nodiscard]] bool agrees() const { return shortest == longest; }
};

// The records' facts with their columns as bytes and, for UTF-8, as characters.
struct Samples {
  // Both sets start alike, but the character facts and lengths are filled for UTF-8 only.
  explicit Samples(Encoding encoding)
      : bytes(layout::start_sample(encoding)), characters(layout::start_sample(encoding)) {}
  layout::SampleFacts bytes;
  layout::SampleFacts characters;
  LengthRange byte_lengths;
  LengthRange character_lengths;
  std::string record_characters;  // a record with one byte a character, its room kept
};

// The facts of every record, or of the first -n N, as zel-csv reads them for a conversion; a
// message where a record cannot be read, or a note. A column can be blank for thousands of
// records and filled later, so the whole file is read by default.
RunEnd sample_records(const CsvOptions& options, platform::Handle handle, Samples& samples) {
  const std::string_view name = options.files[0];
  // Without -n the limit is the largest number there is, so in practice the end of the file ends
  // the loop.
  const std::uint64_t wanted =
      options.records_given ? options.explained_records : std::numeric_limits<std::uint64_t>::max();
  const bool utf8 = options.style.encoding == Encoding::utf8;
  // Declared before the input that reads through it, so it is destroyed after it.
  RecordBuffer buffer{layout::longest_record};
  RecordInput input;
  attach_records(input, handle, buffer.bytes(), layout::longest_record);
  layout::RowPlan plan;
  if (is_ebcdic(options.style.encoding)) plan.ebcdic = &ebcdic_as_latin1(options.style.encoding);
  layout::RecordSource source = record_source(input, options);
  layout::ConversionRoom room;
  try {
    layout::begin_records(source, room);
    // The byte facts' record count serves as the loop counter. It is tested before reading, so no
    // record beyond the wanted number is fetched.
    while (samples.bytes.records < wanted) {
      const std::optional<layout::FramedRecord> record = layout::next_record(plan, source, room);
      if (!record) break;
      layout::add_sample_record(samples.bytes, record->text);
      samples.byte_lengths.add(record->text.size());
      if (!utf8) continue;
      // Gives a string with one byte for each character, so the same column code serves both
      // counts. The kept string is its working room, so the result is used before the next record.
      const std::string_view columns =
          layout::one_byte_a_character(record->text, samples.record_characters);
      add_sample_record(samples.characters, columns);
      samples.character_lengths.add(columns.size());
    }
  } catch (...) {
    // Gets no exception as an argument; it is called inside the handler, where the current one can
    // still be examined.
    return reading_end(name, options);
  }
  if (!input.byte_order_mark) return {};
  // A note, not a failure: the status lets infer carry on and put this message before its own.
  return {converted_status, byte_order_mark_note(name, options.style.encoding)};
}

// The layout inferred from the facts, on standard output.
std::string length_range_text(const LengthRange& range, std::string_view unit) {
  // 80 and 80 give "all 80 bytes long", 78 and 80 give "78 to 80 bytes". At least one length must
  // have been added, or the shortest is still its starting value.
  if (range.agrees()) return joined({"all ", range.longest, " ", unit, " long"});
  return joined({range.shortest, " to ", range.longest, " ", unit});
}

// Where the records' lengths agree in one count of columns alone, that is the producer's: the
// layout counts so, and says why, and what the conversion needs where it would count otherwise.
// Otherwise the layout counts as the conversion would.
bool infer_in_characters(const CsvOptions& options, const Samples& samples, std::string& note) {
  const bool converted_so = !options.style.byte_columns;
  if (options.style.encoding != Encoding::utf8) return false;
  const bool characters_agree = samples.character_lengths.agrees();
  // If both counts agree, as in plain ASCII of one length, or neither does, the lengths decide
  // nothing. Records of 10 characters in 10 and 11 bytes agree in characters alone, so characters
  // win.
  if (characters_agree == samples.byte_lengths.agrees()) return converted_so;
  const LengthRange& agreeing = characters_agree ? samples.character_lengths : samples.byte_lengths;
  const LengthRange& other = characters_agree ? samples.byte_lengths : samples.character_lengths;
  note = joined({"zel-csv: ", shown_name(options.files[0]), ": the records are ",
                 length_range_text(agreeing, characters_agree ? "characters" : "bytes"), " but ",
                 length_range_text(other, characters_agree ? "bytes" : "characters"),
                 ": the drafted columns count ", characters_agree ? "characters" : "bytes"});
  // The advice on --bytes is added only where the options as given would make a conversion count
  // the other way.
  if (characters_agree != converted_so) {
    append_joined(note, {"; convert ", characters_agree ? "without" : "with", " --bytes"});
  }
  note += "\n";
  return characters_agree;
}

RunEnd write_inferred_layout(std::string_view name, const layout::SampleFacts& facts,
                             const platform::StandardStreams& streams) {
  // Both refusals come before the write, so standard output stays empty when there is nothing to
  // draft.
  if (facts.records == 0) {
    return {data_problem_status,
            joined({"zel-csv: ", shown_name(name), " holds no record to draft a layout from\n"})};
  }
  const std::vector<layout::Field> fields = layout::inferred_fields(facts);
  if (fields.empty()) {
    return {data_problem_status, joined({"zel-csv: ", shown_name(name), ": every column of the ",
                                         counted(facts.records, "record"),
                                         " read is blank, so there is no field to draft\n"})};
  }
  if (platform::write_all(streams.output, layout::layout_table(fields)) !=
      platform::WriteOutcome::written) {
    return {
        data_problem_status,
        joined({"zel-csv: cannot write standard output: ", platform::last_failure_reason(), "\n"})};
  }
  return {};
}

RunEnd infer(const CsvOptions& options, const platform::StandardStreams& streams) {
  const std::string_view name = options.files[0];
  // The option checks come before a file is opened, so these returns have nothing to close.
  if (is_ebcdic(options.style.encoding) && options.framing == RecordFraming::lines) {
    return {command_problem_status,
            "zel-csv: an EBCDIC file has no line feeds to end its records: give "
            "--record-length N or --rdw\n"};
  }
  if (options.trailer_bytes > 0 && options.framing == RecordFraming::lines) {
    return {command_problem_status, joined({"zel-csv: ", trailer_needs_lengths, "\n"})};
  }
  platform::OpenedFile file{streams.input, {}};
  // Remembers who owns the handle: a file opened here is closed here, while standard input, used
  // for "-", is left open.
  const bool opened = name != "-";
  if (opened && !platform::open_for_reading(name, file)) return file_problem("open", name);
  if (!opened) {
    // open_for_reading is not called for standard input, so its identity is fetched here for the
    // check against the output.
    platform::HandleFacts input;
    if (platform::describe_handle(streams.input, input)) file.identity = input.identity;
  }
  if (std::optional<std::string> refused =
          output_onto_input(streams.output, file, "data file", name, {"layout", "it"})) {
    if (opened) platform::close_file(file.handle);
    return {command_problem_status, std::move(*refused)};
  }
  Samples samples{options.style.encoding};
  RunEnd sampled = sample_records(options, file.handle, samples);
  // Reading errors come back as a RunEnd, not as an exception, so the file is closed after them as
  // well.
  if (opened) platform::close_file(file.handle);
  if (sampled.status != converted_status) return sampled;
  std::string note;
  // The call also fills note, so it must come before the messages are joined.
  const layout::SampleFacts& facts =
      infer_in_characters(options, samples, note) ? samples.characters : samples.bytes;
  RunEnd inferred = write_inferred_layout(name, facts, streams);
  // The reading note comes first, then the note on columns, left out if no layout was written,
  // then the failure's own message.
  inferred.message =
      joined({sampled.message, inferred.status == converted_status ? note : "", inferred.message});
  return inferred;
}

}  // namespace

int run_infer(const CsvOptions& options, const platform::StandardStreams& streams) {
  const RunEnd end = infer(options, streams);
  // A failed write of the message does not change the status returned.
  if (!end.message.empty()) (void)platform::write_all(streams.error, end.message);
  return end.status;
}

}  // namespace zel::csv
