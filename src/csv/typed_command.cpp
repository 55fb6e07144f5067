/*
 * Converts a data file whose records are of several types into CSV rows, with one destination for
 * each chosen type. The options are checked first, by a function of their own; the run then opens
 * the data and the destinations, plans a target for each type, converts, flushes and sums up. A
 * problem found before the first record is thrown as a RunEnd, while a stop among the records is
 * kept as a value, so that rows already converted are still flushed.
 */
#include "csv/typed_command.h"

#include <memory>
#include <tuple>
#include <vector>

#include "convert/typed_conversion.h"
#include "csv/command_end.h"
#include "csv/messages.h"
#include "io/early_end.h"
#include "io/record_input.h"
#include "layout/record_types.h"
#include "text/joined_text.h"

namespace zel::csv {

namespace {

// Where the rows of one type go: standard output, or a file in the folder.
struct Destination {
  // Index into the layout's record types, and so into the targets and the orphans too.
  std::size_t type = 0;
  std::string name;  // empty for standard output
  platform::OpenedFile file;
  // Held by pointer so that the stream keeps its address, which a target is given, even if the
  // vector moves its destinations.
  std::unique_ptr<OutputStream> output = std::make_unique<OutputStream>();
};

// Holds what the run has opened and closes it on each way out, a throw included. It can't be
// copied or moved, since two of them would close the same handles.
struct Run {
  std::vector<Destination> destinations;
  platform::Handle data = platform::no_handle;
  // Stays false when the data comes from standard input, which is the caller's to close.
  bool data_opened = false;
  Run() = default;
  Run(const Run&) = delete;
  Run(Run&&) = delete;
  Run& operator=(const Run&) = delete;
  Run& operator=(Run&&) = delete;
  ~Run() {
    for (const Destination& destination : destinations) {
      if (!destination.name.empty()) platform::close_file(destination.file.handle);
    }
    if (data_opened) platform::close_file(data);
  }
};

// Folder "out" and type "HEAD" give "out/HEAD.csv", and so does "out/", whose own separator is
// kept.
std::string file_name(std::string_view folder, std::string_view type) {
  const bool separated = folder.ends_with('/') || folder.ends_with('\\');
  return joined({folder, separated ? "" : "/", type, ".csv"});
}

// The files being read, which no file of rows may be.
struct ReadFiles {
  const platform::OpenedFile& layout;
  std::string_view layout_name;
  platform::OpenedFile data;
  std::string_view data_name;
};

// Rows written onto a file being read would be read again and would harm it. The name is
// empty for standard output.
void refuse_onto(const platform::OpenedFile& file, std::string_view name, const ReadFiles& read) {
  platform::HandleFacts facts;
  // Output that cannot be described, or is no regular file, passes without a comparison.
  if (!platform::describe_handle(file.handle, facts)) return;
  if (facts.kind != platform::FileKind::regular) return;
  const std::string shown = name.empty() ? std::string("standard output") : shown_name(name);
  const std::string_view elsewhere = name.empty() ? "to another file" : "into another folder";
  for (const auto& [what, being_read, read_name] :
       {std::tuple{"layout file", &read.layout, read.layout_name},
        std::tuple{"data file", &read.data, read.data_name}}) {
    if (platform::same_file(file, name, *being_read, read_name)) {
      throw RunEnd{command_problem_status,
                   joined({"zel-csv: ", shown, " is the ", what, " ", shown_name(read_name),
                           ", which the rows would harm; write them ", elsewhere, "\n"})};
    }
  }
}

void open_destinations(const CsvOptions& options, const layout::Layout& layout,
                       platform::Handle standard_output, const ReadFiles& read, Run& run) {
  for (std::size_t type = 0; type < layout.record_types.size(); ++type) {
    const std::string_view name = layout.record_types[type].name;
    // With --record-type only the type of that name is chosen, otherwise each type that writes
    // fields. If the second of three types skips all its fields, the destinations hold types 0 and
    // 2, so a destination's place in the vector is not its type.
    const bool chosen =
        options.record_type ? *options.record_type == name : layout::writes_fields(layout, type);
    if (chosen) run.destinations.push_back({type, {}, {}});
  }
  if (!options.output_dir) {
    // Needs a chosen type, as front() of an empty vector is undefined; the option check refuses a
    // --record-type that the layout lacks.
    Destination& out = run.destinations.front();
    out.file.handle = standard_output;
    out.output->handle = standard_output;
    platform::HandleFacts facts;
    if (platform::describe_handle(out.file.handle, facts)) out.file.identity = facts.identity;
    refuse_onto(out.file, {}, read);
    out.output->to_terminal = platform::is_terminal(out.file.handle);
    if (platform::is_pipe(out.file.handle)) out.output->block_size = pipe_block_size;
    return;
  }
  // Files there already are checked before anything is made, so a refusal leaves no trace.
  for (Destination& destination : run.destinations) {
    destination.name = file_name(*options.output_dir, layout.record_types[destination.type].name);
    platform::OpenedFile existing;
    // A file that cannot be opened for reading is passed over here; it is compared once it is open
    // for writing.
    if (!platform::open_for_reading(destination.name, existing)) continue;
    // This handle is not in the run yet, so its destructor would not close it when the refusal is
    // thrown.
    try {
      refuse_onto(existing, destination.name, read);
    } catch (const RunEnd&) {
      platform::close_file(existing.handle);
      throw;
    }
    platform::close_file(existing.handle);
  }
  if (!platform::make_folder(*options.output_dir)) {
    throw file_problem("make the folder", *options.output_dir);
  }
  // Each file is compared again through the handle that will be written. Emptying it is left to
  // the caller, after every destination has passed.
  for (Destination& destination : run.destinations) {
    if (!platform::open_for_writing(destination.name, destination.file)) {
      throw file_problem("create", destination.name);
    }
    destination.output->handle = destination.file.handle;
    refuse_onto(destination.file, destination.name, read);
  }
}

// Names the first destination whose stream is marked failed. The reason is the platform's latest
// one, so call this before another platform call can fail.
RunEnd written_problem(const Run& run) {
  for (const Destination& destination : run.destinations) {
    if (!destination.output->failed) continue;
    const std::string shown =
        destination.name.empty() ? std::string("standard output") : shown_name(destination.name);
    return {data_problem_status,
            joined({"zel-csv: cannot write ", shown, ": ", platform::last_failure_reason(), "\n"})};
  }
  return {data_problem_status, "zel-csv: cannot write the rows\n"};
}

// The message of the early end being handled, in the words of a conversion to standard output.
RunEnd records_end(const CsvOptions& options, std::string_view data_name,
                   const std::vector<std::unique_ptr<layout::TypedTarget>>& targets,
                   const layout::Layout& layout, std::size_t current) {
  // Rethrows the current exception to sort it by type, so this may be called only from within a
  // catch block; elsewhere a bare throw ends the program.
  try {
    throw;
  } catch (const layout::BadValueStop& stop) {
    const layout::TypedTarget& target = *targets[current];
    // The stop counts fields in the plan, and the plan's layout_index leads back to the field in
    // the layout.
    const layout::Field& field = target.layout.fields[target.plan.fields[stop.field].layout_index];
    return {data_problem_status, bad_value_message(data_name, field, stop, options.style.encoding,
                                                   layout.record_types[current].name)};
  } catch (const layout::UnknownRecordStop& stop) {
    return {data_problem_status, unknown_record_message(data_name, stop)};
  } catch (...) {
    return reading_end(data_name, options);
  }
}

RunEnd converted(const CsvOptions& options, const layout::Layout& layout,
                 const platform::OpenedFile& layout_file, const platform::StandardStreams& streams,
                 Run& run) {
  const std::string_view data_name = options.files[1];
  // Starts as standard input, which the name "-" keeps; any other name replaces it with a file the
  // run must close.
  platform::OpenedFile data{streams.input, {}};
  if (data_name == "-") {
    platform::HandleFacts facts;
    if (platform::describe_handle(streams.input, facts)) data.identity = facts.identity;
  } else {
    if (!platform::open_for_reading(data_name, data)) throw file_problem("open", data_name);
    run.data_opened = true;
  }
  // Set before the destinations are opened, so that a refusal there still closes the data file.
  run.data = data.handle;
  open_destinations(options, layout, streams.output,
                    {layout_file, options.files[0], data, data_name}, run);
  // Types without a destination get a target as well, so that one index serves the record types,
  // the targets and the current type.
  std::vector<std::unique_ptr<layout::TypedTarget>> targets;
  for (std::size_t type = 0; type < layout.record_types.size(); ++type) {
    targets.push_back(layout::plan_record_type(layout, type, options.style, nullptr));
  }
  // Old rows are dropped only now, when the destinations are all open and compared and the plans
  // are made; an earlier refusal leaves them in place.
  for (Destination& destination : run.destinations) {
    targets[destination.type]->output = destination.output.get();
    if (!destination.name.empty() && !platform::empty_file(destination.file.handle)) {
      throw file_problem("write", destination.name);
    }
  }
  // Declared before the input that reads into it, so it outlives that input.
  RecordBuffer buffer{layout::longest_record};
  RecordInput input;
  attach_records(input, data.handle, buffer.bytes(), layout::longest_record);
  layout::RecordSource source = record_source(input, options);
  layout::ConversionRoom room;
  layout::UnknownTally unknown;
  layout::CarriedKeys carried(layout, targets.front()->plan);
  std::optional<RunEnd> end;
  bool write_failed = false;  // told before any other end, as on standard output
  try {
    // Each destination gets its header before the first record is read, so a type that never
    // occurs still has one.
    if (options.header_row) {
      for (const Destination& destination : run.destinations) {
        const layout::TypedTarget& target = *targets[destination.type];
        layout::write_header_row(target.plan, target.layout, *destination.output);
      }
    }
    // Lives outside the inner try so that the handler can tell which type's record was being
    // converted at the stop.
    std::size_t current = 0;
    try {
      layout::convert_typed_records(layout.record_types, targets, source, options.skip_unknown,
                                    unknown, room, current, carried.empty() ? nullptr : &carried);
    } catch (const Failure&) {
      // Has to come before the general handler, which would report a failed write as a problem of
      // the data.
      throw;
    } catch (...) {
      end = records_end(options, data_name, targets, layout, current);
    }
  } catch (const Failure&) {
    end = written_problem(run);
    write_failed = true;
  }
  // What was converted before a stop is written too, as whole rows; a file that cannot be
  // written keeps none of the others from theirs.
  for (const Destination& destination : run.destinations) {
    try {
      flush_output(*destination.output);
    } catch (const Failure&) {
      // A failed write replaces a stop found in the data, but not an earlier failed write: after a
      // bad value and two failed flushes, the first flush is told.
      if (!write_failed) end = written_problem(run);
      write_failed = true;
    }
  }
  if (end) return *end;
  RunEnd summary{converted_status, {}};
  for (const Destination& destination : run.destinations) {
    const layout::TypedTarget& target = *targets[destination.type];
    // Types without bad values add nothing. With counts of 0 and 3, the message covers the second
    // type alone, and the status becomes a data problem though all records were read.
    if (target.summary.bad_values == 0) continue;
    const std::string label =
        joined({data_name, ", ", layout.record_types[destination.type].name, " records"});
    summary.message += summary_message(label, target.layout, target.plan, target.summary);
    summary.status = data_problem_status;
  }
  // Notes on unknown records and orphans lengthen the message but leave the status as it is.
  summary.message += unknown_records_note(data_name, unknown);
  for (const Destination& destination : run.destinations) {
    summary.message +=
        orphans_note(data_name, layout, destination.type, carried.orphans()[destination.type]);
  }
  return summary;
}

}  // namespace

// Returns the message for options that do not fit the layout, or nullopt when the run may start. A
// layout without record types is settled first, by refusing the options that need them.
std::optional<std::string> record_type_problem(const CsvOptions& options,
                                               const layout::Layout& layout) {
  if (layout.record_types.empty()) {
    if (!options.output_dir && !options.record_type && !options.skip_unknown) return std::nullopt;
    return "--output-dir, --record-type and --skip-unknown are for a layout of record types, "
           "which names each field's in a record column, or a copybook of --segment records";
  }
  if (options.script) {
    return "--script writes the fields of one kind of record; this layout has record types";
  }
  if (options.record_type) {
    const std::size_t type = layout::record_type_named(layout, *options.record_type);
    // Tested before the type is used as an index, which this value is not.
    if (type == layout::no_record_type) {
      return joined({"the layout has no record type ", shown_name(*options.record_type),
                     "; its types are ", layout::record_type_names(layout)});
    }
    if (!layout::writes_fields(layout, type)) {
      return joined(
          {"the record type ", *options.record_type, " writes no fields: all are skipped"});
    }
    // A type that exists and writes fields settles the matter, so --header is accepted with it.
    return std::nullopt;
  }
  if (options.header_only) return "--header takes --record-type NAME for a layout of record types";
  if (options.explain || options.output_dir) return std::nullopt;
  return joined({"the layout has record types (", layout::record_type_names(layout),
                 "): give --output-dir DIR for a CSV file of each, or --record-type NAME for one "
                 "on standard output"});
}

int run_record_types(const CsvOptions& options, const layout::Layout& layout,
                     const platform::OpenedFile& layout_file,
                     const platform::StandardStreams& streams) {
  RunEnd end;
  try {
    // Scoped to the try block, so its files are closed before the message is written.
    Run run;
    end = converted(options, layout, layout_file, streams, run);
  } catch (const RunEnd& refusal) {
    end = refusal;
  }
  // Nothing is left to say when the message cannot be written; the status still tells.
  if (!end.message.empty()) (void)platform::write_all(streams.error, end.message);
  return end.status;
}

}  // namespace zel::csv
