#include "transform/output_line_writer.h"

#include <cstring>

#include "run/run_state.h"
#include "run/standard_output.h"

namespace zel {

// The room for a line leaves space for the line end of the line before it in front.
char* begin_line(Run& run) {
  return output_space(run, line_end.size() + assembled_line_limit + assembly_overshoot) +
         line_end.size();
}

void finish_line(Run& run, std::size_t length) {
  char* text = output_space(run, 0) + line_end.size();
  if (run.output_written) {
    std::memcpy(text - line_end.size(), line_end.data(), line_end.size());
    keep_output(run, line_end.size() + length);
  } else {
    std::memmove(text - line_end.size(), text, length);
    keep_output(run, length);
  }
  run.output_written = true;
  if (run.output.to_terminal) flush_output(run);
}

void write_line(Run& run, std::string_view assembled_text) {
  std::memcpy(begin_line(run), assembled_text.data(), assembled_text.size());
  finish_line(run, assembled_text.size());
}

void end_last_line(Run& run) {
  if (run.output_written) append_output(run, line_end);
}

}  // namespace zel
