/*
 * Collects output bytes in a stream's buffer and hands them on when room runs out or a flush is
 * asked for. Both flushes empty the buffer through write_buffer, which adds to a collecting vector
 * or writes to the handle; they differ in whether a failed write throws. After a failure, the
 * failed flag makes later writes to the handle drop their bytes.
 */
#include "io/standard_output.h"

#include <cstring>

#include "io/early_end.h"

namespace zel {

char* output_space(OutputStream& output, std::size_t count) {
  // With a block size of 65536 and 65530 bytes used, asking for 10 flushes first and returns the
  // buffer's start. The count is not checked against the buffer's size.
  if (output.block_size - output.used < count) flush_output(output);
  return output.buffer.data() + output.used;
}

void append_output(OutputStream& output, std::string_view bytes) {
  std::memcpy(output_space(output, bytes.size()), bytes.data(), bytes.size());
  keep_output(output, bytes.size());
}

namespace {

platform::WriteOutcome write_buffer(OutputStream& output) {
  const std::size_t used = output.used;
  // Cleared before the write, so the buffer counts as empty even when the write fails and
  // flush_output throws.
  output.used = 0;
  if (output.collected != nullptr) {
    output.collected->insert(output.collected->end(), output.buffer.data(),
                             output.buffer.data() + used);
    return platform::WriteOutcome::written;
  }
  // A stream that failed before reports success here, so one failure is not thrown again by each
  // later flush.
  if (used == 0 || output.failed) return platform::WriteOutcome::written;
  const platform::WriteOutcome outcome =
      platform::write_all(output.handle, std::span<const char>(output.buffer.data(), used));
  if (outcome != platform::WriteOutcome::written) output.failed = true;
  return outcome;
}

// Out of the way of the writes that succeed, which are inlined where rows are made.
[[noreturn]] void throw_write_failure(platform::WriteOutcome outcome) {
  switch (outcome) {
    case platform::WriteOutcome::device_full:
      throw Failure{FailureNumber::device_full, write_operation, console_name};
    case platform::WriteOutcome::reader_gone:
      // Nobody reads on: the tool reports it as a refused write, as it would any other.
    case platform::WriteOutcome::refused:
    case platform::WriteOutcome::written:  // never passed
      break;
  }
  throw Failure{FailureNumber::write_refused, write_operation, console_name};
}

}  // namespace

void flush_output_quietly(OutputStream& output) {
  (void)write_buffer(output);
}

void flush_output(OutputStream& output) {
  const platform::WriteOutcome outcome = write_buffer(output);
  if (outcome != platform::WriteOutcome::written) throw_write_failure(outcome);
}

void write_through(OutputStream& output, std::string_view bytes) {
  flush_output(output);
  if (output.collected != nullptr) {
    output.collected->insert(output.collected->end(), bytes.begin(), bytes.end());
    return;
  }
  // After an earlier failure nothing is written and nothing thrown.
  while (!bytes.empty() && !output.failed) {
    const std::string_view piece = bytes.substr(0, output.block_size);
    const platform::WriteOutcome outcome = platform::write_all(output.handle, piece);
    if (outcome != platform::WriteOutcome::written) {
      output.failed = true;
      throw_write_failure(outcome);
    }
    bytes.remove_prefix(piece.size());
  }
}

}  // namespace zel
