// A whole run in-process. The input is up to four parts split at "\n~~~\n":
//
//   script ~~~ data ~~~ standard input ~~~ argument choices
//
// Script and data become files s and d in a private folder. Each byte of the last part picks one
// argument from a fixed list (by its value modulo the list's size); a byte of 0x80 or more also
// sends standard output to /dev/full. Without that part the arguments are s and d.
//
// Standard output goes through a pipe to a thread that checks its form as it streams past:
// lines of at most 512 bytes, each ended by carriage return and line feed, which appear nowhere
// else, since no record, literal or separator can hold them. The buffers all live in one Run,
// where the address sanitizer cannot see one overrun another; a line that grew past its limit
// shows here.
//
// The arguments are chosen from a list, and typed names are kept inside the folder, because a
// name the fuzzer could spell freely might be /dev/zero, which never ends.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "io/output_line_writer.h"
#include "io/stop_messages.h"
#include "zel/run.h"
#include "zel/run_state.h"

namespace {

using zel_fuzz::require;

constexpr std::string_view part_separator = "\n~~~\n";
constexpr std::size_t most_arguments = 4;  // two are used; extra ones must be ignored
// The tool opens at most two files at once; a leak would sit in the first free numbers.
constexpr int leak_window = 16;
constexpr std::size_t tail_size = 64;
constexpr std::size_t blank_name_choice = 2;  // choices 2 and 3 are blank: a prompt may follow
constexpr std::size_t all_blanks_choice = 3;

struct Setting {
  std::string folder;
  std::string script_path;
  std::string data_path;
  std::string input_path;
  std::vector<std::string> argument_list;
  int full_output = -1;
  int error_capture = -1;
};

Setting& setting() {
  static Setting value;
  return value;
}

void remove_folder() {
  std::filesystem::remove_all(setting().folder);
}

void prepare() {
  Setting& s = setting();
  // Memory-backed when it can be: the files are rewritten for every input.
  const char* temporary = std::getenv("TMPDIR");
  const std::string parent = std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                             : temporary && *temporary                 ? temporary
                                                                       : "/tmp";
  std::string pattern = parent + "/zel-fuzz-run-XXXXXX";
  require(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  s.folder = pattern;
  std::atexit(remove_folder);
  s.script_path = s.folder + "/s";
  s.data_path = s.folder + "/d";
  s.input_path = s.folder + "/i";
  s.argument_list = {
      s.script_path,
      s.data_path,
      "",
      "   ",
      " " + s.folder + "/./s ",  // the script again under another spelling
      s.folder + "/missing",
      s.folder,          // a directory
      "/proc/self/mem",  // opens, but every read fails
      "/dev/null",
      s.data_path + "\t",  // a tab is not a blank, so no such file
  };
  s.full_output = zel_fuzz::open_device("/dev/full", O_WRONLY);
  s.error_capture = ::memfd_create("zel-fuzz-stderr", MFD_CLOEXEC);
  require(s.error_capture >= 0, "memfd_create");
}

void write_file(const std::string& path, std::string_view bytes) {
  const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  require(handle >= 0, "creating a fuzz file");
  zel_fuzz::write_whole(handle, bytes);
  ::close(handle);
}

// Typed names stay in the folder: slashes become underscores, and the folder goes after the
// leading blanks of every line that is more than blanks and a line end.
std::string typed_lines(std::string_view typed) {
  std::string result;
  while (!typed.empty()) {
    const std::size_t line_feed = typed.find('\n');
    const std::size_t length = line_feed == std::string_view::npos ? typed.size() : line_feed + 1;
    std::string line(typed.substr(0, length));
    typed.remove_prefix(length);
    for (char& c : line) {
      if (c == '/') c = '_';
    }
    const std::size_t name_start = std::min(line.find_first_not_of(' '), line.size());
    const std::string_view rest = std::string_view(line).substr(name_start);
    if (!rest.empty() && rest != "\n" && rest != "\r\n" && rest != "\r") {
      line.insert(name_start, setting().folder + "/");
    }
    result += line;
  }
  return result;
}

std::vector<std::string_view> split_parts(std::string_view input) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = input.find(part_separator);
    if (at == std::string_view::npos || parts.size() == 3) break;
    parts.push_back(input.substr(0, at));
    input.remove_prefix(at + part_separator.size());
  }
  parts.push_back(input);
  return parts;
}

struct OutputShape {
  std::size_t size = 0;
  std::size_t longest_line = 0;
  bool stray_line_end = false;  // a carriage return or line feed outside a pair
  std::string tail;             // the last bytes
};

OutputShape read_shape(int handle) {
  OutputShape shape;
  std::size_t line = 0;
  bool after_carriage_return = false;
  std::array<char, 4096> chunk;
  for (ssize_t count; (count = ::read(handle, chunk.data(), chunk.size())) > 0;) {
    const std::string_view bytes(chunk.data(), static_cast<std::size_t>(count));
    for (const char c : bytes) {
      if (after_carriage_return) {
        after_carriage_return = false;
        line = 0;
        if (c == '\n') continue;
        shape.stray_line_end = true;
      }
      if (c == '\r') {
        after_carriage_return = true;
      } else if (c == '\n') {
        shape.stray_line_end = true;
      } else {
        shape.longest_line = std::max(shape.longest_line, ++line);
      }
    }
    shape.size += bytes.size();
    shape.tail += bytes;
    if (shape.tail.size() > tail_size) shape.tail.erase(0, shape.tail.size() - tail_size);
  }
  shape.stray_line_end = shape.stray_line_end || after_carriage_return;
  return shape;
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A stop message is the last thing written, with a second line end when lines came before it.
bool ends_in_stop_message(std::string_view tail) {
  for (const std::string_view message :
       {zel::usage_message, zel::script_open_message, zel::data_open_message,
        zel::missing_quote_message, zel::script_error_message}) {
    const std::string once = std::string(message) + "\r\n";
    if (ends_with(tail, once) || ends_with(tail, once + "\r\n")) return true;
  }
  return false;
}

void check_output(const OutputShape& shape, int status) {
  require(!shape.stray_line_end, "line ends are carriage return and line feed, always paired");
  require(shape.longest_line <= zel::assembled_line_limit, "no line longer than 512");
  require(shape.size == 0 || ends_with(shape.tail, "\r\n"), "the last line gets its line end");
  require(status != 2 || ends_in_stop_message(shape.tail), "a stop ends in its message");
}

int lowest_free_handle() {
  const int probe = ::fcntl(setting().full_output, F_DUPFD_CLOEXEC, 0);
  require(probe >= 0, "F_DUPFD");
  ::close(probe);
  return probe;
}

// Which of the handle numbers from the first free one on are open.
std::uint32_t open_from(int first) {
  std::uint32_t open = 0;
  for (int n = 0; n < leak_window; ++n) {
    if (::fcntl(first + n, F_GETFD) != -1) open |= std::uint32_t{1} << n;
  }
  return open;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Setting& s = setting();
  const std::vector<std::string_view> parts =
      split_parts({reinterpret_cast<const char*>(data), size});
  const auto part = [&](std::size_t n) { return n < parts.size() ? parts[n] : std::string_view(); };

  write_file(s.script_path, part(0));
  write_file(s.data_path, part(1));
  write_file(s.input_path, typed_lines(part(2)));

  std::vector<std::string_view> arguments;
  bool output_full = false;
  bool may_prompt = false;  // the prompt leaves a line without its line end
  if (parts.size() < 4) {
    arguments = {s.script_path, s.data_path};
  } else {
    for (const char c : parts[3].substr(0, most_arguments)) {
      const auto byte = static_cast<unsigned char>(c);
      const std::size_t choice = byte % s.argument_list.size();
      arguments.push_back(s.argument_list[choice]);
      output_full = output_full || byte >= 0x80;
      may_prompt = may_prompt || choice == blank_name_choice || choice == all_blanks_choice;
    }
  }

  const int first_free = lowest_free_handle();
  const std::uint32_t open_before = open_from(first_free);
  const int input = ::open(s.input_path.c_str(), O_RDONLY | O_CLOEXEC);
  require(input >= 0, "opening the typed input");
  require(::ftruncate(s.error_capture, 0) == 0 && ::lseek(s.error_capture, 0, SEEK_SET) == 0,
          "clearing the error capture");

  std::array<int, 2> output_pipe{};
  require(::pipe2(output_pipe.data(), O_CLOEXEC) == 0, "pipe2");
  OutputShape shape;
  zel_fuzz::BackgroundJob& output_reader = zel_fuzz::BackgroundJob::instance();
  output_reader.start([&] { shape = read_shape(output_pipe[0]); });

  auto run = std::make_unique<zel::Run>();
  run->standard_input = zel::platform::Handle{input};
  run->standard_error = zel::platform::Handle{s.error_capture};
  run->output.stream.handle = zel::platform::Handle{output_full ? s.full_output : output_pipe[1]};
  const int status = zel::run_zel(*run, arguments);
  run.reset();
  ::close(output_pipe[1]);
  output_reader.wait();
  ::close(output_pipe[0]);
  ::close(input);

  require(status == 0 || status == 1 || status == 2, "exit status is 0, 1 or 2");
  struct stat error_status {};
  require(::fstat(s.error_capture, &error_status) == 0, "fstat");
  require((error_status.st_size > 0) == (status == 1),
          "standard error is written exactly when the status is 1");
  // Every stop message is a write, and no write to /dev/full succeeds.
  require(!(output_full && status == 2), "a stop message on /dev/full ends in a failure report");
  require(open_from(first_free) == open_before, "the run closes every file it opened");
  if (!output_full && !may_prompt) check_output(shape, status);
  return 0;
}
