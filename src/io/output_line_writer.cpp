#include "io/output_line_writer.h"

#include <cstring>

namespace zel {

// The room for a line leaves space for the line end of the line before it in front.
char* begin_line(OutputLines& lines, std::size_t overshoot) {
  return output_space(lines.stream, line_end.size() + assembled_line_limit + overshoot) +
         line_end.size();
}

void finish_line(OutputLines& lines, std::size_t length) {
  OutputStream& stream = lines.stream;
  char* text = output_space(stream, 0) + line_end.size();
  if (lines.any_written) {
    std::memcpy(text - line_end.size(), line_end.data(), line_end.size());
    keep_output(stream, line_end.size() + length);
  } else {
    std::memmove(text - line_end.size(), text, length);
    keep_output(stream, length);
  }
  lines.any_written = true;
  if (stream.to_terminal) flush_output(stream);
}

void end_last_line(OutputLines& lines) {
  if (lines.any_written) append_output(lines.stream, line_end);
}

}  // namespace zel
