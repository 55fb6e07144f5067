#include "run/run_end.h"

#include <array>

#include "run/run_state.h"
#include "text/fixed_text.h"
#include "text/integer_field.h"
#include "transform/output_line_writer.h"

namespace zel {

void stop(Run& run, std::string_view message) {
  end_last_line(run);
  append_output(run, message);
  append_output(run, line_end);
  end_run(run, stop_status);
}

void report_failure(Run& run, FailureNumber number, std::string_view operation,
                    std::string_view name) {
  // What went out before the failure goes out first, so the report follows it in time.
  flush_output(run);
  std::array<char, 4> digits;
  write_field(static_cast<std::int32_t>(number), digits);
  for (std::string_view piece : {line_end, std::string_view("run-time error F"), as_text(digits),
                                 operation, name, std::string_view(")"), line_end, line_end}) {
    // Nothing is left to tell of a report that cannot be written; the status still says it.
    (void)platform::write_all(run.standard_error, piece);
  }
  end_run(run, failure_report_status);
}

void end_run(Run& run, int exit_status) {
  end_last_line(run);
  if (exit_status == failure_report_status) {
    // Already reported: a last line end that cannot be written has nothing more to say.
    flush_output_quietly(run);
  } else {
    flush_output(run);
  }
  throw RunEnd{exit_status};
}

}  // namespace zel
