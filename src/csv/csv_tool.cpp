#include "csv/csv_tool.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "convert/row_plan.h"
#include "csv/csv_options.h"
#include "csv/draft_command.h"
#include "csv/explain.h"
#include "csv/messages.h"
#include "csv/script_command.h"
#include "io/early_end.h"
#include "io/record_input.h"
#include "io/standard_output.h"
#include "layout/copybook_reader.h"
#include "layout/layout_reader.h"
#include "text/joined_text.h"

namespace zel::csv {

namespace {

constexpr std::string_view version = ZEL_VERSION;  // the project's, given by the build

// A layout file larger than this is not a layout; reading it whole would take the memory.
constexpr std::size_t mebibyte = std::size_t{1} << 20;
constexpr std::size_t largest_layout_file = 64 * mebibyte;

constexpr std::string_view usage =
    "Usage: zel-csv [options] layout-file data-file\n"
    "       zel-csv --header [options] layout-file\n"
    "       zel-csv --explain [-n N] [options] layout-file [data-file]\n"
    "       zel-csv --infer [-n N] [options] data-file\n"
    "       zel-csv --script [options] layout-file\n"
    "       zel-csv --help | --version\n";

constexpr std::string_view help =
    "Converts a fixed-width data file to CSV (RFC 4180, UTF-8) by a record layout: a CSV file\n"
    "with the columns column,start,length (starts from 0), name,first,last (columns from 1,\n"
    "both ends included) or name,width (each field after the one before), the last field's\n"
    "end left empty to run to the record's end, and if you like type (text, integer, decimal,\n"
    "date, datetime, time, raw, skip), decimals (implied decimal places), format (a date or\n"
    "time pattern such as YYYYMMDD, YYYYDDD or YYYYMMDDHHMISS, or for a number grouped,\n"
    "decimal-comma, overpunch, overpunch-leading, packed, binary or unsigned-binary), null\n"
    "(values written empty, such as NA|-9999) and pad (a padding character, or nul); or a\n"
    "COBOL copybook. A data-file of - is standard input.\n"
    "\n"
    "  --encoding E       the data's encoding: utf-8 (the default), latin1, cp1252, cp437,\n"
    "                     cp850, or EBCDIC: cp037, cp500, cp1047, cp1140\n"
    "  --record-length N  records of N bytes with no line end (a copybook's length for EBCDIC)\n"
    "  --rdw              records each after a 4-byte record descriptor word\n"
    "  --copybook         read the layout file as a copybook, whatever it looks like\n"
    "  --keep-blanks      keep the blanks around text fields (and quote the field)\n"
    "  --quote-text       quote every text field; --quote-all quotes every field\n"
    "  --delimiter C      the field delimiter, one character (\\t for a tab); a comma by default\n"
    "  --lf               end rows with LF instead of CR LF\n"
    "  --no-header        no header row; --header writes only the header row\n"
    "  --null TOKEN       write a value of TOKEN as an empty field, in every field (repeatable)\n"
    "  --decimal-comma    read numbers as 1.234,56 where the layout gives no number format\n"
    "  --bad=stop         stop at the first bad value (the default); --bad=keep writes its bytes\n"
    "                     as they stand, --bad=empty an empty field, and both list them at the "
    "end\n"
    "  --explain          show the fields, the header row and the first records with their values\n"
    "  --infer            draft a layout from the first records of data-file\n"
    "  --script           print the zel script that writes the layout's fields\n"
    "  -n N               records shown by --explain (5 by default) or read by --infer (1000)\n"
    "  --help             show this help; --version shows the version\n"
    "\n"
    "Exit status: 0 when every record converted, 1 for a bad value, a record longer than\n"
    "1 MiB, a cut record or a file that cannot be read or written, 2 for a wrong command line\n"
    "or layout.\n";

void write(platform::Handle handle, std::string_view text) {
  // Nothing is left to say when the message cannot be written; the status still tells.
  (void)platform::write_all(handle, text);
}

// An end of the run, met somewhere below and told here: its message and exit status.
struct RunEnd {
  int status = converted_status;
  std::string message;
};

RunEnd file_problem(std::string_view verb, std::string_view name) {
  const std::string_view reason = platform::last_failure_reason();
  return {data_problem_status,
          joined({"zel-csv: cannot ", verb, " ", shown_name(name), ": ", reason, "\n"})};
}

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
    const platform::ReadResult result = platform::read_bytes(file.handle, chunk);
    if (!result.ok) throw file_problem("read", name);
    if (result.count == 0) break;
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

DataSource open_data(std::string_view name, const CsvStreams& streams) {
  DataSource source;
  if (name == "-") {
    source.handle = streams.input;
    platform::HandleFacts facts;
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

// Rows written onto the file being read would be read again, without end, and would harm it.
void refuse_output_onto(const CsvStreams& streams, const platform::OpenedFile& file,
                        std::string_view what, std::string_view name) {
  platform::HandleFacts output;
  if (!platform::describe_handle(streams.output, output)) return;
  if (output.kind != platform::FileKind::regular) return;
  if (platform::same_file({streams.output, output.identity}, {}, file, name)) {
    throw RunEnd{command_problem_status,
                 joined({"zel-csv: standard output is the ", what, " ", shown_name(name),
                         ", which the rows would harm; write them to another file\n"})};
  }
}

// Records of a known length where the layout or the encoding needs them: an EBCDIC file has no
// line feeds, and packed and binary numbers may hold one. A copybook's EBCDIC records are its
// length by default. The message says what is missing.
std::optional<std::string> choose_framing(const Layout& layout, CsvOptions& options) {
  if (options.framing != RecordFraming::lines) return std::nullopt;
  const bool ebcdic = is_ebcdic(options.style.encoding);
  if (ebcdic && layout.record_length > 0) {
    options.framing = RecordFraming::fixed_length;
    options.record_length = layout.record_length;
    return std::nullopt;
  }
  if (ebcdic) {
    return "an EBCDIC file has no line feeds to end its records: give --record-length N or --rdw";
  }
  if (has_binary_fields(layout)) {
    return "packed and binary numbers may hold a line feed: give --record-length N or --rdw for "
           "records of a known length";
  }
  return std::nullopt;
}

struct Buffers {
  RecordBuffer records{longest_record};
  OutputStream output;
  ConversionRoom room;
};

// The message of the early end that the exception being handled is: one place for every way of
// reading records, whatever the work was. An exception of any other kind passes on.
RunEnd records_end(std::string_view data_name, const Layout& layout, const RowPlan& plan,
                   const CsvOptions& options) {
  try {
    throw;
  } catch (const BadValueStop& stop) {
    const Field& field = layout.fields[plan.fields[stop.field].layout_index];
    return {data_problem_status, bad_value_message(data_name, field, stop, plan.style.encoding)};
  } catch (const RecordTooLong& too_long) {
    return {data_problem_status, record_too_long_message(data_name, too_long.record)};
  } catch (const RecordCut& cut) {
    return {data_problem_status,
            record_cut_message(data_name, cut, options.framing, options.record_length)};
  } catch (const DataReadFailed&) {
    return file_problem("read", data_name);
  }
}

template <typename Work>
RunEnd run_over_records(std::string_view data_name, const Layout& layout, const RowPlan& plan,
                        const CsvOptions& options, Work work) {
  try {
    work();
  } catch (const BadValueStop&) {
    return records_end(data_name, layout, plan, options);
  } catch (const RecordTooLong&) {
    return records_end(data_name, layout, plan, options);
  } catch (const RecordCut&) {
    return records_end(data_name, layout, plan, options);
  } catch (const DataReadFailed&) {
    return records_end(data_name, layout, plan, options);
  }
  return {};
}

RecordSource source_of(RecordInput& input, const CsvOptions& options) {
  return {&input, options.framing, options.record_length};
}

RunEnd convert(const CsvOptions& options, const Layout& layout,
               const platform::OpenedFile& layout_file, const RowPlan& plan,
               const CsvStreams& streams) {
  const std::string_view data_name = options.files[1];
  const DataSource data = open_data(data_name, streams);
  const auto buffers = std::make_unique<Buffers>();
  OutputStream& output = buffers->output;
  output.handle = streams.output;
  output.to_terminal = platform::is_terminal(streams.output);
  if (platform::is_pipe(streams.output)) output.block_size = pipe_block_size;
  RecordInput input;
  attach_records(input, data.handle, buffers->records.bytes(), longest_record);
  ConversionSummary summary;
  RunEnd end;
  try {
    refuse_output_onto(streams, layout_file, "layout file", options.files[0]);
    refuse_output_onto(streams, {data.handle, data.identity}, "data file", data_name);
    if (options.header_row) write_header_row(plan, layout, output);
    end = run_over_records(data_name, layout, plan, options, [&] {
      convert_records(plan, layout.extent, source_of(input, options), output, summary,
                      buffers->room);
    });
    flush_output(output);
  } catch (const Failure&) {
    end = output_problem();
  } catch (const RunEnd& early) {
    end = early;
  }
  if (data.opened) platform::close_file(data.handle);
  if (end.message.empty() && summary.bad_values > 0) {
    end = {data_problem_status, summary_message(data_name, layout, plan, summary)};
  }
  return end;
}

RunEnd explain(const CsvOptions& options, const Layout& layout, const RowPlan& plan,
               const CsvStreams& streams) {
  std::string out;
  append_layout_listing(out, options.files[0], layout, plan);
  RunEnd end;
  if (options.files.size() == 2) {
    const DataSource data = open_data(options.files[1], streams);
    RecordBuffer buffer{longest_record};
    RecordInput input;
    attach_records(input, data.handle, buffer.bytes(), longest_record);
    end = run_over_records(options.files[1], layout, plan, options, [&] {
      append_record_listing(out, layout, plan, source_of(input, options),
                            options.explained_records);
    });
    if (data.opened) platform::close_file(data.handle);
  }
  if (platform::write_all(streams.output, out) != platform::WriteOutcome::written) {
    return output_problem();
  }
  return end;
}

RunEnd header_only(const RowPlan& plan, const Layout& layout, const CsvStreams& streams) {
  const auto output = std::make_unique<OutputStream>();
  output->handle = streams.output;
  try {
    write_header_row(plan, layout, *output);
    flush_output(*output);
  } catch (const Failure&) {
    return output_problem();
  }
  return {};
}

RunEnd run(std::span<const std::string_view> arguments, const CsvStreams& streams) {
  CsvOptions options;
  if (const std::optional<std::string> wrong = parse_options(arguments, options)) {
    return {command_problem_status,
            joined({"zel-csv: ", *wrong, "\n", usage.substr(0, usage.find('\n')),
                    "\nzel-csv --help tells more\n"})};
  }
  if (options.help || options.version) {
    const std::string text =
        options.help ? joined({usage, "\n", help}) : joined({"zel-csv ", version, "\n"});
    if (platform::write_all(streams.output, text) != platform::WriteOutcome::written) {
      return output_problem();
    }
    return {};
  }
  if (options.infer) return {run_draft(options, streams), {}};
  const std::string_view layout_name = options.files[0];
  LayoutFile layout_file;
  const std::string file_text = read_layout_text(layout_name, layout_file.file);
  const std::string_view text = layout_body(file_text);
  Layout layout;
  try {
    const bool copybook = options.copybook || looks_like_copybook(text);
    layout = copybook ? read_copybook(text) : read_layout(text);
  } catch (const LayoutError& error) {
    return {command_problem_status, layout_error_message(layout_name, error)};
  }
  if (options.script) return {run_script(options, layout, streams), {}};
  if (const std::optional<std::string> wrong = choose_framing(layout, options)) {
    return {command_problem_status, joined({"zel-csv: ", *wrong, "\n"})};
  }
  const RowPlan plan = plan_rows(layout, options.style);
  if (options.header_only) return header_only(plan, layout, streams);
  if (options.explain) return explain(options, layout, plan, streams);
  return convert(options, layout, layout_file.file, plan, streams);
}

}  // namespace

int run_csv(std::span<const std::string_view> arguments, const CsvStreams& streams) {
  RunEnd end;
  try {
    end = run(arguments, streams);
  } catch (const RunEnd& early) {
    end = early;
  }
  if (!end.message.empty()) write(streams.error, end.message);
  return end.status;
}

}  // namespace zel::csv
