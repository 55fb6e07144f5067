/*
 * Turns a failure into the message and exit status that a command ends with. All the ends made
 * here carry data_problem_status; they differ in the message alone.
 */
#include "csv/command_end.h"

#include "convert/conversion.h"
#include "csv/messages.h"
#include "platform/platform.h"
#include "text/joined_text.h"

namespace zel::csv {

RunEnd file_problem(std::string_view verb, std::string_view name) {
  return {data_problem_status, joined({"zel-csv: cannot ", verb, " ", shown_name(name), ": ",
                                       platform::last_failure_reason(), "\n"})};
}

RunEnd reading_end(std::string_view data_name, const CsvOptions& options, bool in_characters) {
  try {
    // Throws the current exception again to sort it by type. Call this from a catch handler only:
    // with no exception being handled, a bare throw terminates the program.
    throw;
  } catch (const layout::RecordTooLong& too_long) {
    return {data_problem_status,
            record_too_long_message(data_name, too_long, options.style.encoding, in_characters)};
  } catch (const layout::RecordCut& cut) {
    return {data_problem_status, record_cut_message(data_name, cut, options)};
  } catch (const layout::DataReadFailed&) {
    return file_problem("read", data_name);
  }
}

}  // namespace zel::csv
