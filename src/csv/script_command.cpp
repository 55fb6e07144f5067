/*
 * Turns a layout into a zel script on standard output, or ends with a message on the error stream
 * and a status. The script's text is written only after its list of overruns proves empty, so a
 * refusal leaves standard output untouched.
 */
#include "csv/script_command.h"

#include <string>

#include "csv/messages.h"
#include "csv/zel_script.h"
#include "text/joined_text.h"

namespace zel::csv {

namespace {

void write(platform::Handle handle, std::string_view text) {
  // Nothing is left to say when the message cannot be written; the status still tells.
  (void)platform::write_all(handle, text);
}

}  // namespace

int run_script(const CsvOptions& options, const layout::Layout& layout,
               const platform::StandardStreams& streams) {
  // Needs at least one file name; the size is tested only for a second one.
  const std::string_view name = options.files[0];
  if (options.files.size() > 1) {
    write(streams.error, "zel-csv: --script takes the layout file alone\n");
    return command_problem_status;
  }
  if (is_ebcdic(options.style.encoding)) {
    write(streams.error,
          joined({"zel-csv: zel reads records as lines and copies their bytes unchanged, which an "
                  "EBCDIC file has not: no script for ",
                  shown_name(name), "\n"}));
    return command_problem_status;
  }
  const ZelScript script = zel_script_for(layout, options.style.delimiter);
  // Each overrun gets its own line in one message, so a layout past two limits hears of both in
  // one run.
  if (!script.overruns.empty()) {
    std::string message;
    for (const std::string& overrun : script.overruns) {
      append_joined(message, {"zel-csv: ", shown_name(name), ": no zel script: ", overrun, "\n"});
    }
    write(streams.error, message);
    return command_problem_status;
  }
  if (platform::write_all(streams.output, script.text) != platform::WriteOutcome::written) {
    write(
        streams.error,
        joined({"zel-csv: cannot write standard output: ", platform::last_failure_reason(), "\n"}));
    return data_problem_status;
  }
  return converted_status;
}

}  // namespace zel::csv
