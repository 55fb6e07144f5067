/*
 * Turns the command line into one report and one exit status. run_check has parse read the
 * arguments, then takes the first that was asked for of help, version, the list of checks and a
 * scan, and otherwise lists the script with its warnings and a preview of the data. A report grows
 * in one string and is written once by write_output, which swaps the status for 2 when standard
 * output fails. Problems with files or arguments go to standard error and also end in status 2.
 */
#include "check/check_tool.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check/checks.h"
#include "check/data_preview.h"
#include "check/data_report.h"
#include "check/data_scan.h"
#include "check/option_table.h"
#include "check/report.h"
#include "check/script_inspection.h"
#include "text/joined_text.h"
#include "text/visible_text.h"
#include "text/whole_number.h"

namespace zel::check {

namespace {

constexpr std::string_view version = ZEL_VERSION;  // the project's, given by the build

// Opens the help text and also follows each complaint about the command line, so it has to make
// sense in both places.
constexpr std::string_view usage =
    "Usage: zel-check [-n N] script-file [data-file]\n"
    "       zel-check --scan script-file data-file\n"
    "       zel-check --help | --version | --list-checks\n";

// Before the options.
constexpr std::string_view help_start =
    "Shows what a zel script compiles to, warns of its traps, and runs it on the first\n"
    "records of a data file, or reads all of it for what would break a CSV reader.\n"
    "\n"
    "For every entry: its number, where its item stands in the script (line:column), the\n"
    "output line and column where its piece starts, the piece's length, what it does, and\n"
    "the item as zel reads it; then the length of every output line. Then the warnings,\n"
    "each with what will happen and how to fix it. With a data file, each of its first\n"
    "records and its output lines are shown under column rulers, with what their pieces would\n"
    "do to a CSV reader.\n"
    "\n";

// After the options.
constexpr std::string_view help_end =
    "\n"
    "Exit status: 0 without warnings, 1 with warnings (with --scan: when something would break\n"
    "a CSV reader), 2 when a file cannot be opened or read, standard output cannot be written,\n"
    "or the command line is wrong. Colour only on a terminal, and never when NO_COLOR is set to\n"
    "a value that is not empty.\n";

void write_error(const CheckStreams& streams, std::string_view text) {
  // Nothing is left to say when standard error cannot be written; the status still tells.
  (void)platform::write_all(streams.error, text);
}

// The status the run ends with: the given one, or a failure of standard output.
int write_output(const CheckStreams& streams, std::string_view text, int status) {
  if (platform::write_all(streams.output, text) == platform::WriteOutcome::written) return status;
  write_error(
      streams,
      joined({"zel-check: cannot write standard output: ", platform::last_failure_reason(), "\n"}));
  return file_problem_status;
}

// Filled in by parse. records_given is kept apart from records so that --scan can refuse an
// explicit -n even when its number equals the default.
struct Options {
  std::vector<std::string_view> files;
  std::size_t records = default_preview_records;
  bool records_given = false;
  bool scan = false;
  bool help = false;
  bool version = false;
  bool list_checks = false;
};

// The options, or the message that says what is wrong with them.
std::optional<std::string> parse(std::span<const std::string_view> arguments, Options& options) {
  // Once set by `--`, it makes each later argument a file name, even one that begins with a dash.
  bool options_end = false;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string_view argument = arguments[k];
    // A lone `-` counts as a file name too, not as an option.
    if (options_end || argument == "-" || !argument.starts_with('-')) {
      options.files.push_back(argument);
    } else if (option_row(option_rows, argument) == nullptr) {
      // An option needs a row in option_rows to get past this test. A branch added below without a
      // row would never be reached, and a row without a branch would be accepted and do nothing.
      return joined({"unknown option ", visible(argument)});
    } else if (argument == "--") {
      options_end = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--scan") {
      options.scan = true;
    } else if (argument == "--list-checks") {
      options.list_checks = true;
    } else if (argument == "-n") {
      // The next argument is taken as the number whatever it looks like, so `-n --scan` is refused
      // for its number and does not start a scan. Moving k on here also keeps the number from
      // being read as a file name.
      if (++k == arguments.size()) return "-n needs a number of records";
      const std::string_view number = arguments[k];
      const std::optional<std::size_t> records = whole_number_in<std::size_t>(number);
      if (!records) return joined({"-n needs a number of records, not \"", visible(number), "\""});
      options.records = *records;
      options.records_given = true;
    }
  }
  // This test comes before the one for help, so `--list-checks --help` is refused, and so is
  // `--list-checks` given twice.
  if (options.list_checks) {
    if (arguments.size() > 1) return "--list-checks takes no other argument";
    return std::nullopt;
  }
  // Help and version skip the file counts below, so `--help a b c` still prints the help. An
  // unknown option or a bad -n has already returned its message from the loop.
  if (options.help || options.version) return std::nullopt;
  if (options.scan) {
    if (options.records_given) return "--scan reads every record, so -n does not go with it";
    if (options.files.size() > 2)
      return "too many arguments: --scan takes a script file and a data file";
    if (options.files.size() < 2) return "--scan needs a script file and a data file";
    return std::nullopt;
  }
  if (options.files.size() > 2) {
    return "too many arguments: give a script file, and a data file if you like";
  }
  if (options.files.empty()) return "give a script file, and a data file if you like";
  return std::nullopt;
}

// An unopened file gives "cannot open", and one that opened but then failed gives "cannot read".
int report_problem(const CheckStreams& streams, const FileProblem& problem) {
  write_error(streams, joined({"zel-check: cannot ", problem.opened ? "read " : "open ",
                               problem.name, ": ", problem.reason, "\n"}));
  return file_problem_status;
}

// Relies on parse having let through exactly two files, the script first and the data second.
int scan(const Options& options, const CheckStreams& streams) {
  const auto inspection = std::make_unique<ScriptInspection>();
  if (const auto problem = inspect_script(options.files[0], *inspection)) {
    return report_problem(streams, *problem);
  }
  std::string out;
  append_script_header(out, *inspection);
  // A script that does not compile counts as a warning, status 1, not as a file problem. The data
  // file is not touched on this path, so a missing one goes unreported.
  if (inspection->compile_stop) {
    append_joined(
        out, {"\n", visible(options.files[1]), ": not read, as zel stops before any record.\n"});
    return write_output(streams, out, warnings_status);
  }
  const ScanOutcome outcome = append_data_scan(out, *inspection, options.files[1]);
  // Whatever the scan had put into the report before it failed is written first, and the reason
  // follows on standard error. The status is 2 whether or not the write succeeds.
  if (outcome.problem) {
    const int status = write_output(streams, out, file_problem_status);
    report_problem(streams, *outcome.problem);
    return status;
  }
  return write_output(streams, out, outcome.breaks_a_reader ? warnings_status : no_warnings_status);
}

// The names the manual page must explain: the warnings, then the kinds of the data scan.
std::string listed_checks() {
  std::string out;
  for (const std::string_view name : check_names()) {
    out += name;
    out += '\n';
  }
  for (std::size_t k = 0; k < data_kind_count; ++k) {
    out += data_kind_name(static_cast<DataKind>(k));
    out += '\n';
  }
  // Added by itself, apart from the DataKind values counted above.
  out += padded_by_characters;
  out += '\n';
  return out;
}

}  // namespace

int run_check(std::span<const std::string_view> arguments, const CheckStreams& streams) {
  Options options;
  // A wrong command line ends here with nothing on standard output. Past this point the file
  // counts are settled: two for a scan, one or two for the listing.
  if (const std::optional<std::string> wrong = parse(arguments, options)) {
    write_error(streams, joined({"zel-check: ", *wrong, "\n", usage}));
    return file_problem_status;
  }
  if (options.help) {
    std::string text = joined({usage, "\n", help_start});
    append_option_lines(text, option_rows, option_sentence_column);
    text += help_end;
    return write_output(streams, text, no_warnings_status);
  }
  if (options.version) {
    return write_output(streams, joined({"zel-check ", version, "\n"}), no_warnings_status);
  }
  if (options.list_checks) return write_output(streams, listed_checks(), no_warnings_status);
  if (options.scan) return scan(options, streams);

  const auto inspection = std::make_unique<ScriptInspection>();
  if (const auto problem = inspect_script(options.files[0], *inspection)) {
    return report_problem(streams, *problem);
  }
  if (options.files.size() == 2) {
    // A problem found here ends the run before the listing is built, so only the error is shown.
    // Unlike in a scan, this comes before any look at whether the script compiled.
    if (const auto problem = check_data_file(options.files[1])) {
      return report_problem(streams, *problem);
    }
  }
  std::string out;
  append_entry_listing(out, *inspection);
  const std::vector<Warning> warnings = find_warnings(*inspection);
  append_warnings(out, *inspection, warnings, streams.colour);
  bool data_breaks = false;
  // After a compile stop the data is not previewed, but the listing and the warnings still go out.
  // The stop is itself one of the warnings, so the status is 1.
  if (options.files.size() == 2 && !inspection->compile_stop) {
    const PreviewOutcome preview =
        append_data_preview(out, *inspection, options.files[1], options.records);
    if (preview.problem) {
      // As in scan, the report so far goes out before the problem is named.
      const int status = write_output(streams, out, file_problem_status);
      report_problem(streams, *preview.problem);
      return status;
    }
    data_breaks = preview.breaks_a_reader;
  }
  const bool any = !warnings.empty() || data_breaks;
  return write_output(streams, out, any ? warnings_status : no_warnings_status);
}

}  // namespace zel::check
