#include "run/run.h"

#include "run/file_opening.h"
#include "run/platform.h"
#include "run/run_end.h"
#include "run/script_loader.h"
#include "script/script_parser.h"
#include "text/fixed_text.h"
#include "transform/record_transformer.h"

namespace zel {

namespace {

void close_input(InputFile& file) {
  platform::close_file(file.handle);
  file.handle = platform::no_handle;
}

[[noreturn]] void drive(Run& run) {
  if (run.arguments.size() < 2) stop(run, usage_message);
  // The data file is opened before the script is read, so its open message wins over any
  // error in the script.
  if (!open_input(run, run.arguments[0], script_unit, run.typed_script_name, run.script_file,
                  nullptr)) {
    stop(run, script_open_message);
  }
  if (!open_input(run, run.arguments[1], data_unit, run.typed_data_name, run.data_file,
                  &run.script_file)) {
    stop(run, data_open_message);
  }

  run.separator_flag = false;
  clear_entry_table(run.entry_table);
  fill_blanks(run.text_buffer);
  load_script(run);
  run.entry_table.count = compile_script(run);
  transform_records(run);

  close_input(run.script_file);
  close_input(run.data_file);
  end_run(run, normal_end_status);
}

}  // namespace

int run_tool(Run& run, std::span<const std::string_view> arguments) {
  run.arguments = arguments;
  run.output.to_terminal = platform::is_terminal(run.output.handle);
  int exit_status = normal_end_status;
  try {
    drive(run);
  } catch (const RunEnd& end) {
    exit_status = end.exit_status;
  }
  // A process would let its end close them; a caller that goes on must not keep them.
  close_input(run.script_file);
  close_input(run.data_file);
  return exit_status;
}

}  // namespace zel
