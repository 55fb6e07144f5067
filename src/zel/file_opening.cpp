#include "zel/file_opening.h"

#include <array>

#include "io/early_end.h"
#include "io/output_line_writer.h"
#include "io/standard_output.h"
#include "platform/platform.h"
#include "text/fixed_text.h"
#include "text/integer_field.h"
#include "zel/run_state.h"

namespace zel {

namespace {

constexpr std::string_view name_prompt = "File name missing or blank - please enter file name";

std::string_view without_blanks(std::string_view name) {
  const std::size_t first = name.find_first_not_of(blank);
  if (first == std::string_view::npos) return {};
  return name.substr(first, name.find_last_not_of(blank) - first + 1);
}

// One line of standard input, without its line end. False when the input has ended (or
// cannot be read) before anything was typed.
bool read_typed_line(Run& run, TypedName& typed) {
  typed.length = 0;
  typed.too_long = false;
  bool any = false;
  for (;;) {
    char c;
    const platform::ReadResult result = platform::read_bytes(run.standard_input, {&c, 1});
    if (!result.ok || result.count == 0) return any;
    any = true;
    if (c == '\n') break;
    if (typed.length < typed.bytes.size()) {
      typed.bytes[typed.length++] = c;
    } else {
      typed.too_long = true;
    }
  }
  if (!typed.too_long && typed.length > 0 && typed.bytes[typed.length - 1] == '\r') {
    --typed.length;
  }
  return true;
}

// A name typed in answer to the prompt, asked for again until it holds something.
bool ask_for_name(Run& run, int prompt_number, TypedName& typed, std::string_view& name) {
  std::array<char, 2> number_text;
  write_field(prompt_number, number_text);
  OutputStream& output = run.output.stream;
  do {
    append_output(output, name_prompt);
    append_output(output, line_end);
    append_output(output, "UNIT ");
    append_output(output, as_text(number_text));
    append_output(output, "? ");
    flush_output(output);
    if (!read_typed_line(run, typed)) return false;
    name = without_blanks(std::string_view(typed.bytes.data(), typed.length));
  } while (name.empty() && !typed.too_long);
  return !typed.too_long;
}

// Whether what the tool writes would come back to it through this input: standard output is
// the same regular file or pipe. A device such as a terminal or the null device may be both.
bool output_goes_into(const Run& run, const platform::OpenedFile& input, std::string_view name) {
  platform::HandleFacts output;
  if (!platform::describe_handle(run.output.stream.handle, output)) return false;
  if (output.kind == platform::FileKind::other) return false;
  return platform::same_file({run.output.stream.handle, output.identity}, {}, input, name);
}

}  // namespace

bool open_input(Run& run, std::string_view argument, int prompt_number, TypedName& typed_name,
                InputFile& file, const InputFile* already_open) {
  std::string_view name = without_blanks(argument);
  if (name.empty()) {
    if (run.next_argument <= run.arguments.size()) {
      name = without_blanks(run.arguments[run.next_argument - 1]);
      ++run.next_argument;
    }
    if (name.empty() && !ask_for_name(run, prompt_number, typed_name, name)) return false;
  }

  platform::OpenedFile opened;
  if (!platform::open_for_reading(name, opened)) return false;
  if (output_goes_into(run, opened, name)) {
    // Reported on standard error before a byte is written: a stop message on standard output
    // would land in the file itself, and a run would read back its own output without end.
    platform::close_file(opened.handle);
    throw Failure{FailureNumber::write_refused, write_operation, console_name};
  }
  if (already_open && platform::same_file({already_open->handle, already_open->identity},
                                          already_open->name, opened, name)) {
    platform::close_file(opened.handle);
    return false;
  }
  attach_input(file, opened, name);
  return true;
}

}  // namespace zel
