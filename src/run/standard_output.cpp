/*
 * Gathers the run's output in one fixed buffer and writes it out when the next piece does not fit
 * or a flush is asked for. Room handed out is not reserved: until keep_output counts it, the next
 * request gets the same place.
 */
#include "run/standard_output.h"

#include <cstring>

#include "run/run_end.h"
#include "run/run_state.h"

namespace zel {

char* output_space(Run& run, std::size_t count) {
  OutputStream& output = run.output;
  // With 65,000 bytes used, a request for 600 finds 536 free, so the buffer goes out and the room
  // starts at its beginning.
  if (output.buffer.size() - output.used < count) flush_output(run);
  return output.buffer.data() + output.used;
}

void keep_output(Run& run, std::size_t count) {
  run.output.used += count;
}

void append_output(Run& run, std::string_view bytes) {
  std::memcpy(output_space(run, bytes.size()), bytes.data(), bytes.size());
  keep_output(run, bytes.size());
}

namespace {

platform::WriteOutcome write_buffer(OutputStream& output) {
  const std::size_t used = output.used;
  // Emptied before the write, so the flush that report_failure makes first finds nothing to send
  // and cannot report again.
  output.used = 0;
  if (used == 0 || output.failed) return platform::WriteOutcome::written;
  const platform::WriteOutcome outcome =
      platform::write_all(output.handle, std::span<const char>(output.buffer.data(), used));
  if (outcome != platform::WriteOutcome::written) output.failed = true;
  return outcome;
}

}  // namespace

void flush_output_quietly(Run& run) {
  (void)write_buffer(run.output);
}

void flush_output(Run& run) {
  const platform::WriteOutcome outcome = write_buffer(run.output);
  if (outcome == platform::WriteOutcome::written) return;
  report_failure(run,
                 outcome == platform::WriteOutcome::device_full ? FailureNumber::device_full
                                                                : FailureNumber::write_refused,
                 write_operation, console_name);
}

}  // namespace zel
