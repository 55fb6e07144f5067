#include "transform/output_line_writer.h"

#include <cstring>

#include "run/run_state.h"
#include "run/standard_output.h"

namespace zel {

void write_line(Run& run, std::string_view assembled_text) {
  // The line end of the line before, and this line's text, in one piece of the buffer.
  const std::size_t before = run.output_written ? line_end.size() : 0;
  char* at = reserve_output(run, before + assembled_text.size());
  std::memcpy(at, line_end.data(), before);
  std::memcpy(at + before, assembled_text.data(), assembled_text.size());
  run.output_written = true;
  if (run.output.to_terminal) flush_output(run);
}

void end_last_line(Run& run) {
  if (run.output_written) append_output(run, line_end);
}

}  // namespace zel
