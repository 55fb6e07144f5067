/*
 * Carries out one run of the tool, from the command line to the exit status. run parses the
 * options, reads the layout, settles how the records are framed, builds the row plan and hands
 * over to the command asked for. Steps end with a RunEnd, a status and a message, either returned
 * or thrown; run_csv catches a thrown one and writes the message to standard error. The order
 * matters: choose_framing changes the options that source_of later reads, and the commands here
 * compare standard output with their input files before writing a byte to it.
 */
#include "csv/csv_tool.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "convert/file_numbers.h"
#include "convert/parallel_conversion.h"
#include "convert/row_plan.h"
#include "csv/command_end.h"
#include "csv/csv_options.h"
#include "csv/explain.h"
#include "csv/infer_command.h"
#include "csv/messages.h"
#include "csv/option_table.h"
#include "csv/output_guard.h"
#include "csv/script_command.h"
#include "csv/typed_command.h"
#include "io/early_end.h"
#include "io/record_input.h"
#include "io/standard_output.h"
#include "layout/copybook_reader.h"
#include "layout/layout_reader.h"
#include "layout/record_types.h"
#include "text/joined_text.h"

namespace zel::csv {

namespace {

constexpr std::string_view version = ZEL_VERSION;  // the project's, given by the build

// A layout file larger than this is not a layout; reading it whole would take the memory.
constexpr std::size_t mebibyte = std::size_t{1} << 20;
constexpr std::size_t largest_layout_file = 64 * mebibyte;

// The first line must make sense alone: run prints the text up to the first line feed after a
// wrong command line, and help_text prints the whole.
constexpr std::string_view usage =
    "Usage: zel-csv [options] layout-file data-file\n"
    "       zel-csv --output-dir DIR | --record-type NAME [options] layout-file data-file\n"
    "       zel-csv --header [options] layout-file\n"
    "       zel-csv --explain [-n N] [options] layout-file [data-file]\n"
    "       zel-csv --infer [-n N] [options] data-file\n"
    "       zel-csv --script [options] layout-file\n"
    "       zel-csv --help | --version\n";

// Before the options.
constexpr std::string_view help_start =
    "Converts a fixed-width data file to CSV (RFC 4180, UTF-8) by a record layout: a CSV file\n"
    "with the columns column,start,length (starts from 0), name,first,last (columns from 1,\n"
    "both ends included) or name,width (each field after the one before), the last field's\n"
    "end left empty to run to the record's end, and if you like type (text, integer, decimal,\n"
    "date, datetime, time, raw, skip), decimals (implied decimal places), format (a date or\n"
    "time pattern such as YYYYMMDD, YYYYDDD or YYYYMMDDHHMISS, or for a number grouped,\n"
    "decimal-comma, overpunch, overpunch-leading, packed, binary or unsigned-binary), null\n"
    "(values written empty, such as NA|-9999) and pad (a padding character, or nul); or a\n"
    "COBOL copybook. A layout with a record column gives each field a record type, and with a\n"
    "value column the value its columns hold in every record of that type.\n"
    "A data-file of - is standard input.\n"
    "\n";

// After the options.
constexpr std::string_view help_end =
    "\n"
    "Exit status: 0 when every record converted (a note, such as of a byte-order mark skipped,\n"
    "may stand on standard error), 1 for a bad value, a record longer than 1 MiB, a cut record\n"
    "or a file that cannot be read or written, 2 for a wrong command line or layout. Columns\n"
    "that no field reads but that hold more than blanks, and records that go on past the\n"
    "layout, are noted on standard error, the exit status unchanged.\n";

// The lines between the two fixed texts come from option_rows, so an option is described in that
// table and not here.
std::string help_text() {
  std::string text = joined({usage, "\n", help_start});
  append_option_lines(text, option_rows, option_sentence_column);
  text += help_end;
  return text;
}

void write(platform::Handle handle, std::string_view text) {
  // Nothing is left to say when the message cannot be written; the status still tells.
  (void)platform::write_all(handle, text);
}

// The reason is fetched when this is called, not when the write failed, so call it straight from
// the failure path, before other platform calls.
RunEnd output_problem() {
  return {
      data_problem_status,
      joined({"zel-csv: cannot write standard output: ", platform::last_failure_reason(), "\n"})};
}

// Leaves the file open, whether it returns or throws: see LayoutFile.
std::string read_layout_text(std::string_view name, platform::OpenedFile& file) {
  if (!platform::open_for_reading(name, file)) throw file_problem("open", name);
  std::string text;
  std::vector<char> chunk(record_read_size);
  for (;;) {
    // A failed read and the end of the file are told apart by ok; a count of 0 with ok set is the
    // end.
    const platform::ReadResult result = platform::read_bytes(file.handle, chunk);
    if (!result.ok) throw file_problem("read", name);
    if (result.count == 0) break;
    // Checked before the append, so text never grows past the limit. A file of exactly 67108864
    // bytes (64 MiB) is accepted, and one byte more ends the run.
    if (text.size() + result.count > largest_layout_file) {
      throw RunEnd{command_problem_status,
                   joined({"zel-csv: ", shown_name(name), ": a layout file of at most ",
                           largest_layout_file / mebibyte, " MiB; this one is larger\n"})};
    }
    text.append(chunk.data(), result.count);
  }
  return text;
}

// The layout file stays open until the run ends: where the system gives no identity for
// standard output, only the two handles can tell whether it is this file.
struct LayoutFile {
  platform::OpenedFile file;
  // Neither copied nor moved: the destructor closes the handle, and a second owner would close it
  // again.
  LayoutFile() = default;
  LayoutFile(const LayoutFile&) = delete;
  LayoutFile(LayoutFile&&) = delete;
  LayoutFile& operator=(const LayoutFile&) = delete;
  LayoutFile& operator=(LayoutFile&&) = delete;
  ~LayoutFile() {
    if (file.handle != platform::no_handle) platform::close_file(file.handle);
  }
};

// The data file, or standard input for "-"; its identity for the guard below.
struct DataSource {
  platform::Handle handle = platform::no_handle;
  platform::FileIdentity identity;
  bool opened = false;  // by the tool, which closes it
};

// The caller closes the handle, and only when opened is set. For "-" it stays false, because
// standard input belongs to whoever started the run.
DataSource open_data(std::string_view name, const platform::StandardStreams& streams) {
  DataSource source;
  if (name == "-") {
    source.handle = streams.input;
    platform::HandleFacts facts;
    // When the handle cannot be described, identity keeps its default and the output guard has the
    // handle itself to go by.
    if (platform::describe_handle(streams.input, facts)) source.identity = facts.identity;
    return source;
  }
  platform::OpenedFile file;
  if (!platform::open_for_reading(name, file)) throw file_problem("open", name);
  source.handle = file.handle;
  source.identity = file.identity;
  source.opened = true;
  return source;
}

// Throws instead of returning, so callers need no check of their own. Call it before the first
// write to standard output; written gives the words the message uses for what would be written
// there, such as "rows" and "them".
void refuse_output_onto(const platform::StandardStreams& streams, const platform::OpenedFile& file,
                        std::string_view what, std::string_view name,
                        const Written& written = {"rows", "them"}) {
  if (std::optional<std::string> refused =
          output_onto_input(streams.output, file, what, name, written)) {
    throw RunEnd{command_problem_status, std::move(*refused)};
  }
}

// Records each as long as a field of their own says, plus what is added.
std::optional<std::string> measure_by_field(const layout::Layout& layout, CsvOptions& options) {
  // The field is what finds the end of a record, so a framing that already sets the lengths would
  // contradict it.
  if (options.framing != RecordFraming::lines) {
    return "--length-field measures records that follow each other: give it without "
           "--record-length, --rdw and --bdw";
  }
  for (std::size_t k = 0; k < layout.fields.size(); ++k) {
    const layout::Field& field = layout.fields[k];
    // Either of a field's two names will do, and the first field that matches decides; later ones
    // of the same name are not looked at.
    if (field.name != options.length_field && field.given_name != options.length_field) continue;
    if (field.decimals > 0 || field.type == layout::FieldType::date) {
      return joined({"--length-field ", shown_name(options.length_field),
                     " names a field of whole numbers, not of ", layout::type_name(field.type)});
    }
    options.framing = RecordFraming::measured;
    // Not the length of a whole record here but the place where the length field ends: first 4 and
    // length 2 give 6.
    options.record_length = field.first + field.length;
    // An index, not a pointer, for source_of to look up in the same layout; reordering the fields
    // in between would make it name another one.
    options.length_field_index = k;
    return std::nullopt;
  }
  return joined(
      {"--length-field ", shown_name(options.length_field), " names no field of the layout"});
}

// Records of a known length where the layout or the encoding needs them: an EBCDIC file has no
// line feeds, and packed and binary numbers may hold one. A copybook's EBCDIC records are its
// length by default. The message says what is missing.
std::optional<std::string> choose_framing(const layout::Layout& layout, CsvOptions& options) {
  // The cases below run from the most explicit choice to the defaults, and the first that applies
  // decides. An empty result means that options now holds the framing to use.
  if (!options.length_field.empty()) return measure_by_field(layout, options);
  if (options.length_added != 0) return "--length-plus adds to the value of a --length-field";
  // Reached with measured framing only when the command line asked for it, since measure_by_field
  // has returned by now. The layout's own record length replaces whatever was there.
  if (options.framing == RecordFraming::measured) {
    if (layout.tables.empty()) {
      return "--record-length counts reads each record's length from the counts of its "
             "variable tables (OCCURS ... DEPENDING ON), and the layout has none";
    }
    options.record_length = layout.record_length;
    return std::nullopt;
  }
  // A framing given on the command line stands, even where the layout would suggest another.
  if (options.framing != RecordFraming::lines) return std::nullopt;
  const bool ebcdic = is_ebcdic(options.style.encoding);
  // Without line ends, records with variable tables are as long as their counts make them.
  if (!layout.tables.empty() && (ebcdic || layout::has_binary_fields(layout))) {
    options.framing = RecordFraming::measured;
    options.record_length = layout.record_length;
    return std::nullopt;
  }
  // An EBCDIC layout of 80 bytes gets fixed records of 80. A length of 0 means the layout does not
  // tell, and falls through to the message that asks for one.
  if (ebcdic && layout.record_length > 0) {
    if (!options.comment.empty()) {
      return "--comment marks lines, and an EBCDIC file's records are not lines";
    }
    options.framing = RecordFraming::fixed_length;
    options.record_length = layout.record_length;
    return std::nullopt;
  }
  if (ebcdic) {
    return "an EBCDIC file has no line feeds to end its records: give --record-length N or --rdw";
  }
  if (layout::has_binary_fields(layout)) {
    return "packed and binary numbers may hold a line feed: give --record-length N or --rdw for "
           "records of a known length";
  }
  // What is left here is text in lines, where no record length tells the last record from the
  // trailer.
  if (options.trailer_bytes > 0) return std::string(trailer_needs_lengths);
  return std::nullopt;
}

struct Buffers {
  explicit Buffers(std::size_t record_bytes) : records(record_bytes) {}
  RecordBuffer records;
  OutputStream output;
  layout::ConversionRoom room;
};

// The message of the early end that the exception being handled is: one place for every way of
// reading records, whatever the work was. An exception of any other kind passes on.
RunEnd records_end(std::string_view data_name, const layout::Layout& layout,
                   const layout::RowPlan& plan, const CsvOptions& options) {
  // Throws the current exception again to sort it by type, so this may be called only from inside
  // a catch block; elsewhere the bare throw would end the program.
  try {
    throw;
  } catch (const layout::BadValueStop& stop) {
    // stop.field counts the plan's fields, which need not stand as in the layout; layout_index
    // leads back to the layout's field.
    const layout::Field& field = layout.fields[plan.fields[stop.field].layout_index];
    return {data_problem_status, bad_value_message(data_name, field, stop, plan.style.encoding)};
  } catch (const layout::CountOutOfRange& count) {
    return {data_problem_status, count_out_of_range_message(data_name, layout, count)};
  } catch (const layout::BadRecordLength& length) {
    return {data_problem_status, bad_record_length_message(data_name, options, length)};
  } catch (...) {
    return reading_end(data_name, options, plan.character_columns);
  }
}

template <typename Work>
RunEnd run_over_records(std::string_view data_name, const layout::Layout& layout,
                        const layout::RowPlan& plan, const CsvOptions& options, Work work) {
  try {
    // Work that finishes gives the default RunEnd, whose empty message convert takes to mean that
    // the data was read through. Exceptions that are not about the data, such as a failed write,
    // go on to the caller's handlers.
    work();
  } catch (...) {
    // Told where it is one of the data's ends; anything else passes on.
    return records_end(data_name, layout, plan, options);
  }
  return {};
}

layout::RecordSource source_of(RecordInput& input, const CsvOptions& options,
                               const layout::Layout& layout) {
  layout::RecordSource source = record_source(input, options);
  // Added here because record_source sees the options but not the layout. length_field_index is
  // valid once choose_framing has run.
  if (!options.length_field.empty()) {
    source.length_field = layout::written_field(layout.fields[options.length_field_index],
                                                options.length_field_index);
    source.length_added = options.length_added;
  }
  source.range = options.byte_range;
  return source;
}

bool is_regular(platform::Handle data) {
  // A handle that cannot be described counts as not regular, which leads to the cautious choices:
  // no seeking and, by default, one thread.
  platform::HandleFacts facts;
  return platform::describe_handle(data, facts) && facts.kind == platform::FileKind::regular;
}

// The threads that convert: those given, or one a processor for a regular file, where the
// records are many and reading ahead costs nothing. Rows to a terminal go out one by one.

unsigned conversion_jobs(const CsvOptions& options, platform::Handle data,
                         const OutputStream& output) {
  // A terminal comes before the number given: with 8 jobs asked for and rows going to a terminal,
  // the answer is still 1.
  if (output.to_terminal) return 1;
  if (options.jobs > 0) return options.jobs;
  return is_regular(data) ? platform::processor_count() : 1;
}

RunEnd convert(const CsvOptions& options, const layout::Layout& layout,
               const platform::OpenedFile& layout_file, const layout::RowPlan& plan,
               const platform::StandardStreams& streams) {
  // Read without a check, so a run without a data file must have gone to another command before
  // this.
  const std::string_view data_name = options.files[1];
  const DataSource data = open_data(data_name, streams);
  const std::size_t record_bytes = layout::record_byte_bound(plan);
  // Declared before input, which is attached to these bytes, so that they are destroyed after it.
  const auto buffers = std::make_unique<Buffers>(record_bytes);
  OutputStream& output = buffers->output;
  output.handle = streams.output;
  output.to_terminal = platform::is_terminal(streams.output);
  if (platform::is_pipe(streams.output)) output.block_size = pipe_block_size;
  RecordInput input;
  attach_records(input, data.handle, buffers->records.bytes(), record_bytes);
  // Standard input is read as it comes, even from a file: its offsets count from where it
  // stood when given.
  input.can_seek = data.opened && is_regular(data.handle);
  // Declared outside the try, as is unread, because what was tallied before an early end is still
  // needed after the handlers.
  layout::ConversionSummary summary;
  layout::UnreadCheck unread = start_unread_check(unread_ranges(layout), layout.extent);
  unread.open_end = layout.open_end;
  RunEnd end;
  try {
    // Both comparisons come before the header row: output that is one of the input files must not
    // receive even that. They stand inside the try so that a refusal still reaches the close
    // below.
    refuse_output_onto(streams, layout_file, "layout file", options.files[0]);
    refuse_output_onto(streams, {data.handle, data.identity}, "data file", data_name);
    if (options.header_row) layout::write_header_row(plan, layout, output);
    const unsigned jobs = conversion_jobs(options, data.handle, output);
    end = run_over_records(data_name, layout, plan, options, [&] {
      try {
        if (platform::has_threads && jobs > 1) {
          layout::convert_records_in_parallel(plan, unread, source_of(input, options, layout),
                                              output, summary, buffers->room, {jobs});
        } else {
          layout::convert_records(plan, unread, source_of(input, options, layout), output, summary,
                                  buffers->room);
        }
      } catch (...) {
        // Runs while the exception is in flight, before run_over_records turns it into a message.
        // The bare throw passes on the same exception object.
        layout::number_end_in_file(input);
        throw;
      }
    });
    // Done after an early end as well, so the rows converted before a bad record still go out. If
    // this write fails, the output problem replaces the end found so far.
    flush_output(output);
    if (!layout::number_tallies_in_file(input, summary, unread))
      end = file_problem("read", data_name);
  } catch (const Failure&) {
    end = output_problem();
  } catch (const RunEnd& early) {
    end = early;
  }
  if (data.opened) platform::close_file(data.handle);
  // Taken now because the steps below add to the message: after them, an empty message would no
  // longer be the sign that the data was read to its end.
  const bool read_through = end.message.empty();
  // The bad values kept so far are told whatever ends the run, before what ended it.
  if (summary.bad_values > 0) {
    // Sets the status even when the run reached the end of the data, so a file whose bad values
    // were merely counted does not end with 0.
    end = {data_problem_status,
           joined({summary_message(data_name, layout, plan, summary), end.message})};
  }
  // Told once of the ranges of a file: by the one its first record begins in.
  if (input.byte_order_mark && options.byte_range.first == 0) {
    // Put in front, so the message reads: the mark's note, the bad values, what ended the run. The
    // status is left alone.
    end.message = joined({byte_order_mark_note(data_name, plan.style.encoding), end.message});
  }
  // Left out after an early end, where the tallies cover just a part of the data.
  if (read_through) end.message += unread_notes(data_name, unread);
  return end;
}

RunEnd explain(const CsvOptions& options, const layout::Layout& layout,
               const platform::OpenedFile& layout_file, const layout::RowPlan& plan,
               const platform::StandardStreams& streams) {
  constexpr Written listing{"listing", "it"};
  refuse_output_onto(streams, layout_file, "layout file", options.files[0], listing);
  // A type of its own, so that a failed write is not taken for one of the data's ends and reaches
  // the handler below.
  struct NotWritten {};
  // Writes what has gathered and empties the string for reuse. append_record_listing gets it as
  // well, so a long listing need not be held whole.
  const auto spill = [&](std::string& text) {
    if (platform::write_all(streams.output, text) != platform::WriteOutcome::written) {
      throw NotWritten{};
    }
    text.clear();
  };
  std::string out;
  // Only gathers text. Nothing is written until the data file, if there is one, has been opened
  // and compared with standard output.
  append_layout_listing(out, options.files[0], layout, plan);
  if (options.files.size() < 2) {
    try {
      spill(out);
    } catch (const NotWritten&) {
      return output_problem();
    }
    return {};
  }
  const DataSource data = open_data(options.files[1], streams);
  RunEnd end;
  try {
    refuse_output_onto(streams, {data.handle, data.identity}, "data file", options.files[1],
                       listing);
    RecordBuffer buffer{layout::record_byte_bound(plan)};
    RecordInput input;
    attach_records(input, data.handle, buffer.bytes(), record_byte_bound(plan));
    end = run_over_records(options.files[1], layout, plan, options, [&] {
      append_record_listing(out, layout, plan, source_of(input, options, layout),
                            options.explained_records, options.skip_unknown, spill);
    });
    // Also writes the records listed before an early end, so they precede the message that run_csv
    // puts on standard error.
    spill(out);
    if (input.byte_order_mark) {
      end.message =
          joined({byte_order_mark_note(options.files[1], plan.style.encoding), end.message});
    }
  } catch (const NotWritten&) {
    end = output_problem();
  } catch (const RunEnd& early) {
    end = early;
  }
  if (data.opened) platform::close_file(data.handle);
  return end;
}

// Opens no data file, so the layout file is the one input that standard output is compared with.
RunEnd header_only(const layout::RowPlan& plan, const layout::Layout& layout,
                   const platform::OpenedFile& layout_file, std::string_view layout_name,
                   const platform::StandardStreams& streams) {
  refuse_output_onto(streams, layout_file, "layout file", layout_name, {"header row", "it"});
  const auto output = std::make_unique<OutputStream>();
  output->handle = streams.output;
  try {
    layout::write_header_row(plan, layout, *output);
    flush_output(*output);
  } catch (const Failure&) {
    return output_problem();
  }
  return {};
}

RunEnd run(std::span<const std::string_view> arguments, const platform::StandardStreams& streams) {
  CsvOptions options;
  if (const std::optional<std::string> wrong = parse_options(arguments, options)) {
    return {command_problem_status,
            joined({"zel-csv: ", *wrong, "\n", usage.substr(0, usage.find('\n')),
                    "\nzel-csv --help tells more\n"})};
  }
  // Handled before files is looked at, since neither option needs a file. Help wins when both are
  // given.
  if (options.help || options.version) {
    const std::string text = options.help ? help_text() : joined({"zel-csv ", version, "\n"});
    if (platform::write_all(streams.output, text) != platform::WriteOutcome::written) {
      return output_problem();
    }
    return {};
  }
  // Must precede the reading of a layout, because with --infer the first file is the data. The
  // commands that return a bare status get an empty message here, so run_csv writes nothing for
  // them.
  if (options.infer) return {run_infer(options, streams), {}};
  const std::string_view layout_name = options.files[0];
  // Lives in this function so that the handle is still open while the commands called below
  // compare it with standard output.
  LayoutFile layout_file;
  const std::string file_text = read_layout_text(layout_name, layout_file.file);
  // A view, so file_text has to stay alive and unchanged while the layout is being read from it.
  const std::string_view text = layout::layout_body(file_text);
  layout::Layout layout;
  try {
    const bool copybook = options.copybook || layout::looks_like_copybook(text);
    if (!copybook && !options.segments.field.empty()) {
      return {command_problem_status,
              "zel-csv: --segment-field and --segment are for a copybook; a layout table gives "
              "its record types in its record and value columns\n"};
    }
    layout = copybook ? layout::read_copybook(text, options.machine, options.segments)
                      : layout::read_layout(text);
    // Changes the layout, so it comes before the framing and the row plan are worked out from it.
    // It shares the try because its LayoutError is told the same way.
    layout::carry_parent_keys(layout, options.hierarchy, options.parent_keys);
  } catch (const layout::LayoutError& error) {
    return {command_problem_status, layout_error_message(layout_name, error)};
  }
  if (const std::optional<std::string> wrong = record_type_problem(options, layout)) {
    return {command_problem_status, joined({"zel-csv: ", *wrong, "\n"})};
  }
  // Comes before choose_framing: a script reads no records, so it can be printed even for a layout
  // that would still need a record length.
  if (options.script) {
    refuse_output_onto(streams, layout_file.file, "layout file", layout_name, {"script", "it"});
    return {run_script(options, layout, streams), {}};
  }
  if (const std::optional<std::string> wrong = choose_framing(layout, options)) {
    return {command_problem_status, joined({"zel-csv: ", *wrong, "\n"})};
  }
  // Replaces the layout by that of one type, for the header alone. That is possible after
  // choose_framing because no record is read on this path, so length_field_index is not used
  // again.
  if (options.header_only && options.record_type) {
    layout =
        layout::record_type_layout(layout, layout::record_type_named(layout, *options.record_type));
  }
  // Built from the layout in its final form. The plan refers to layout fields by index, so the two
  // must be passed on as a pair and the layout left unchanged.
  const layout::RowPlan plan = plan_rows(layout, options.style);
  if (options.header_only) return header_only(plan, layout, layout_file.file, layout_name, streams);
  if (options.explain) return explain(options, layout, layout_file.file, plan, streams);
  // Comes after --header and --explain, which handle layouts with record types themselves; convert
  // is left with layouts that have none.
  if (!layout.record_types.empty()) {
    return {run_record_types(options, layout, layout_file.file, streams), {}};
  }
  return convert(options, layout, layout_file.file, plan, streams);
}

}  // namespace

int run_csv(std::span<const std::string_view> arguments, const platform::StandardStreams& streams) {
  RunEnd end;
  try {
    end = run(arguments, streams);
  } catch (const RunEnd& early) {
    // A thrown end and a returned one are treated alike from here on.
    end = early;
  }
  // Independent of the status: notes are written after a run that succeeded too.
  if (!end.message.empty()) write(streams.error, end.message);
  return end.status;
}

}  // namespace zel::csv
