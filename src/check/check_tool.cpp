#include "check/check_tool.h"

#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check/checks.h"
#include "check/data_preview.h"
#include "check/report.h"
#include "check/script_inspection.h"

namespace zel::check {

namespace {

constexpr std::string_view version = ZEL_VERSION;  // the project's, given by the build

constexpr std::string_view usage =
    "Usage: zel-check [-n N] script-file [data-file]\n"
    "       zel-check --help | --version\n";

constexpr std::string_view help =
    "Shows what a zel script compiles to, warns of its traps, and runs it on the first\n"
    "records of a data file.\n"
    "\n"
    "For every entry: its number, where its item stands in the script (line:column), the\n"
    "output line and column where its piece starts, the piece's length, what it does, and\n"
    "the item as zel reads it; then the length of every output line. Then the warnings,\n"
    "each with what will happen and how to fix it. With a data file, each of its first\n"
    "records and its output lines are shown under column rulers.\n"
    "\n"
    "  -n N       show the first N records of data-file (5 by default)\n"
    "  --help     show this help\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 without warnings, 1 with warnings, 2 when a file cannot be opened or read\n"
    "or the command line is wrong. Colour only on a terminal, and never when NO_COLOR is set.\n";

void write(platform::Handle handle, std::string_view text) {
  // Nothing is left to say when the output cannot be written; the status still tells.
  (void)platform::write_all(handle, text);
}

struct Options {
  std::vector<std::string_view> files;
  std::size_t records = default_preview_records;
  bool help = false;
  bool version = false;
};

// The options, or the message that says what is wrong with them.
std::optional<std::string> parse(std::span<const std::string_view> arguments, Options& options) {
  bool options_end = false;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string_view argument = arguments[k];
    if (options_end || argument == "-" || !argument.starts_with('-')) {
      options.files.push_back(argument);
    } else if (argument == "--") {
      options_end = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "-n") {
      if (++k == arguments.size()) return "-n needs a number of records";
      const std::string_view number = arguments[k];
      const auto [end, error] =
          std::from_chars(number.data(), number.data() + number.size(), options.records);
      if (error != std::errc{} || end != number.data() + number.size()) {
        return "-n needs a number of records, not \"" + std::string(number) + "\"";
      }
    } else {
      return "unknown option " + std::string(argument);
    }
  }
  if (options.help || options.version) return std::nullopt;
  if (options.files.empty() || options.files.size() > 2) {
    return "give a script file, and a data file if you like";
  }
  return std::nullopt;
}

int report_problem(const CheckStreams& streams, const FileProblem& problem) {
  write(streams.error, std::string("zel-check: cannot ") + (problem.opened ? "read " : "open ") +
                           problem.name + ": " + problem.reason + "\n");
  return file_problem_status;
}

}  // namespace

int run_check(std::span<const std::string_view> arguments, const CheckStreams& streams) {
  Options options;
  if (const std::optional<std::string> wrong = parse(arguments, options)) {
    write(streams.error, "zel-check: " + *wrong + "\n" + std::string(usage));
    return file_problem_status;
  }
  if (options.help) {
    write(streams.output, std::string(usage) + "\n" + std::string(help));
    return no_warnings_status;
  }
  if (options.version) {
    write(streams.output, "zel-check " + std::string(version) + "\n");
    return no_warnings_status;
  }

  const auto inspection = std::make_unique<ScriptInspection>();
  if (const auto problem = inspect_script(options.files[0], *inspection)) {
    return report_problem(streams, *problem);
  }
  if (options.files.size() == 2) {
    if (const auto problem = check_data_file(options.files[1])) {
      return report_problem(streams, *problem);
    }
  }
  std::string out;
  append_entry_listing(out, *inspection);
  const std::vector<Warning> warnings = find_warnings(*inspection);
  append_warnings(out, *inspection, warnings, Style{streams.colour});
  if (options.files.size() == 2 && !inspection->compile_stop) {
    if (const auto problem =
            append_data_preview(out, *inspection, options.files[1], options.records)) {
      write(streams.output, out);
      return report_problem(streams, *problem);
    }
  }
  write(streams.output, out);
  return warnings.empty() ? no_warnings_status : warnings_status;
}

}  // namespace zel::check
