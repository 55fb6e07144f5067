#include "transform/output_line_writer.h"

#include "run/run_state.h"
#include "run/standard_output.h"

namespace zel {

void write_line(Run& run, std::string_view assembled_text) {
  end_last_line(run);
  append_output(run, assembled_text);
  run.output_written = true;
  if (run.output.to_terminal) flush_output(run);
}

void end_last_line(Run& run) {
  if (run.output_written) append_output(run, line_end);
}

}  // namespace zel
