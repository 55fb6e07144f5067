// One whole run of zel, zel-check or zel-csv for a caller that has no processes: a page or a
// script that put the files into the in-memory file system. Standard input is read from a file
// and standard output and error are written to files, so the caller gets their exact bytes.
#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_tool.h"
#include "csv/csv_tool.h"
#include "platform/platform.h"
#include "text/visible_text.h"
#include "zel/run.h"

namespace {

enum class Program { zel = 0, check = 1, csv = 2 };

// Statuses that no program gives: the run could not be set up, or it ended by a fault of the
// module itself rather than of its input.
constexpr int setup_failure_status = 125;
constexpr int internal_failure_status = 70;

constexpr std::string_view program_names[] = {"zel", "zel-check", "zel-csv"};

struct StandardFiles {
  zel::platform::OpenedFile input;
  zel::platform::Handle output;
  zel::platform::Handle error;
};

int run_program(Program program, std::span<const std::string_view> arguments,
                const StandardFiles& files) {
  switch (program) {
    case Program::zel: {
      // Too big for the stack, and a run is used once.
      const auto run = std::make_unique<zel::Run>();
      run->standard_input = files.input.handle;
      run->standard_error = files.error;
      run->output.stream.handle = files.output;
      return zel::run_zel(*run, arguments);
    }
    case Program::check: {
      zel::check::CheckStreams streams;
      streams.output = files.output;
      streams.error = files.error;
      return zel::check::run_check(arguments, streams);
    }
    case Program::csv:
      return zel::csv::run_csv(arguments, {files.input.handle, files.output, files.error});
  }
  return setup_failure_status;
}

// What escapes a program is told on its standard error, so that a caller always gets a status
// and a message, never a bare exception it cannot read.
int run_told(Program program, std::span<const std::string_view> arguments,
             const StandardFiles& files) {
  std::string what;
  try {
    return run_program(program, arguments, files);
  } catch (const std::bad_alloc&) {
    what = "out of memory";
  } catch (const std::exception& error) {
    what = error.what();
  } catch (...) {
    what = "an unexpected stop";
  }
  std::string message(program_names[static_cast<int>(program)]);
  message += ": internal error: ";
  message += what;
  message += "; this is a fault of the program, not of your files\n";
  (void)zel::platform::write_all(files.error, message);
  return internal_failure_status;
}

}  // namespace

// words[0..2] name the files of standard input, output and error; the program's arguments
// follow. Each word has its length, so that it may hold any byte. Called from JavaScript only.
extern "C" int zel_web_run(int program, int count, const char* const* words, const int* lengths);

extern "C" int zel_web_run(int program, int count, const char* const* words, const int* lengths) {
  if (count < 3 || program < 0 || program > 2) return setup_failure_status;
  std::vector<std::string_view> all;
  all.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) all.emplace_back(words[i], static_cast<std::size_t>(lengths[i]));

  StandardFiles files;
  if (!zel::platform::open_for_reading(all[0], files.input)) return setup_failure_status;
  if (!zel::platform::create_empty_file(all[1], files.output)) {
    zel::platform::close_file(files.input.handle);
    return setup_failure_status;
  }
  if (!zel::platform::create_empty_file(all[2], files.error)) {
    zel::platform::close_file(files.input.handle);
    zel::platform::close_file(files.output);
    return setup_failure_status;
  }
  const int status = run_told(static_cast<Program>(program), std::span(all).subspan(3), files);
  zel::platform::close_file(files.input.handle);
  zel::platform::close_file(files.output);
  zel::platform::close_file(files.error);
  return status;
}

// The column ruler that zel-check draws over data, for the page to draw over its own: for
// columns 1 to columns, the line of tens (where there are ten columns) and the line of ones,
// each ending in a line feed. At most room bytes are written to out; returns the ruler's
// length. Called from JavaScript only.
extern "C" int zel_web_ruler(int columns, char* out, int room);

extern "C" int zel_web_ruler(int columns, char* out, int room) {
  if (columns <= 0) return 0;
  std::string ruler;
  zel::append_ruler(ruler, zel::show(std::string(static_cast<std::size_t>(columns), ' ')), "");
  const std::size_t written = std::min(ruler.size(), static_cast<std::size_t>(std::max(room, 0)));
  std::copy_n(ruler.begin(), written, out);
  return static_cast<int>(ruler.size());
}
