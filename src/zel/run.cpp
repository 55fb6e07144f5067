#include "zel/run.h"

#include <array>
#include <cstdint>

#include "io/early_end.h"
#include "io/stop_messages.h"
#include "text/fixed_text.h"
#include "text/integer_field.h"
#include "transform/record_plan.h"
#include "transform/record_transformer.h"
#include "zel/file_opening.h"

namespace zel {

namespace {

void close_input(InputFile& file) {
  platform::close_file(file.handle);
  file.handle = platform::no_handle;
}

// Everything a run does, in order; its early ends are thrown.
void open_compile_and_transform(Run& run) {
  if (run.arguments.size() < 2) throw Stop{usage_message};
  // The data file is opened before the script is read, so its open message wins over any
  // error in the script.
  if (!open_input(run, run.arguments[0], script_prompt_number, run.typed_script_name,
                  run.script_file, nullptr)) {
    throw Stop{script_open_message};
  }
  if (!open_input(run, run.arguments[1], data_prompt_number, run.typed_data_name, run.data_file,
                  &run.script_file)) {
    throw Stop{data_open_message};
  }
  script::compile_script_file(run.script_file, run.script_line, run.script_text, run.script);
  script::derive_record_plan(run.script, run.plan);
  script::transform_records(run.plan, run.data_file, run.record, run.output);
  close_input(run.script_file);
  close_input(run.data_file);
}

// Every end but the failure report: the last line's line end, then everything out.
void finish_output(OutputLines& output) {
  end_last_line(output);
  flush_output(output.stream);
}

void write_stop(OutputLines& output, const Stop& stop) {
  end_last_line(output);
  append_output(output.stream, stop.message);
  append_output(output.stream, line_end);
  finish_output(output);
}

void write_failure_report(Run& run, Failure failure) {
  // What went out before the failure goes out first, so the report follows it in time; if
  // that fails too, the failed write is what is reported.
  try {
    flush_output(run.output.stream);
  } catch (const Failure& write_failure) {
    failure = write_failure;
  }
  std::array<char, 4> digits;
  write_field(static_cast<std::int32_t>(failure.number), digits);
  for (std::string_view piece :
       {line_end, std::string_view("run-time error F"), as_text(digits), failure.operation,
        failure.name, std::string_view(")"), line_end, line_end}) {
    // Nothing is left to tell of a report that cannot be written; the status still says it.
    (void)platform::write_all(run.standard_error, piece);
  }
  // Already reported: a last line end that cannot be written has nothing more to say.
  end_last_line(run.output);
  flush_output_quietly(run.output.stream);
}

// The run and how it ended, as its exit status; the early ends become bytes here only.
int run_and_report(Run& run) {
  try {
    try {
      open_compile_and_transform(run);
      finish_output(run.output);
      return normal_end_status;
    } catch (const Stop& stop) {
      write_stop(run.output, stop);
      return stop_status;
    }
  } catch (const Failure& failure) {
    write_failure_report(run, failure);
    return failure_report_status;
  }
}

}  // namespace

int run_zel(Run& run, std::span<const std::string_view> arguments) {
  run.arguments = arguments;
  run.output.stream.to_terminal = platform::is_terminal(run.output.stream.handle);
  if (platform::is_pipe(run.output.stream.handle)) run.output.stream.block_size = pipe_block_size;
  const int exit_status = run_and_report(run);
  // A process would let its end close them; a caller that goes on must not keep them.
  close_input(run.script_file);
  close_input(run.data_file);
  return exit_status;
}

}  // namespace zel
