// Whole-program cases: each case in tests/cases/*.test, and each example folder, runs the built
// zel in a folder of its own and compares standard output, standard error and exit status byte
// for byte. The case format is described in tests/cases/README.md.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

constexpr int case_timeout_seconds = 120;
constexpr std::size_t shown_context_bytes = 120;  // around the first difference of long output
// A run that appends to a file of its folder is held to this file size, so a zel that reads
// back what it writes stops soon instead of filling the disk.
constexpr rlim_t appended_file_size_limit = 1 << 20;
// How long a late standard input waits after zel's first output: long enough for its read.
constexpr std::chrono::milliseconds late_input_pause{300};

// ---------------------------------------------------------------------------------------------
// Escapes

std::optional<int> hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// Decodes \r \n \t \0 \\ \" and \xHH; anything else after a backslash is an error.
std::optional<std::string> unescape(std::string_view text, std::string& error) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    if (++i == text.size()) {
      error = "a backslash ends the line";
      return std::nullopt;
    }
    switch (text[i]) {
      case 'r':
        bytes += '\r';
        break;
      case 'n':
        bytes += '\n';
        break;
      case 't':
        bytes += '\t';
        break;
      case '0':
        bytes += '\0';
        break;
      case '\\':
        bytes += '\\';
        break;
      case '"':
        bytes += '"';
        break;
      case 'x': {
        const auto high = i + 1 < text.size() ? hex_digit(text[i + 1]) : std::nullopt;
        const auto low = i + 2 < text.size() ? hex_digit(text[i + 2]) : std::nullopt;
        if (!high || !low) {
          error = "\\x needs two hex digits";
          return std::nullopt;
        }
        bytes += static_cast<char>(*high * 16 + *low);
        i += 2;
        break;
      }
      default:
        error = std::string("unknown escape \\") + text[i];
        return std::nullopt;
    }
  }
  return bytes;
}

// The inverse of unescape, with a real line break after each \n so that lines stand apart.
std::string escaped(std::string_view bytes, std::string_view indent) {
  std::string shown;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    switch (c) {
      case '\r':
        shown += "\\r";
        break;
      case '\n':
        shown += "\\n";
        if (i + 1 < bytes.size()) {
          shown += '\n';
          shown += indent;
        }
        break;
      case '\t':
        shown += "\\t";
        break;
      case '\0':
        shown += "\\0";
        break;
      case '\\':
        shown += "\\\\";
        break;
      default:
        if (c >= 0x20 && c < 0x7f) {
          shown += c;
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
          shown += hex;
        }
    }
  }
  return shown;
}

// ---------------------------------------------------------------------------------------------
// Cases

enum class StdoutTarget {
  pipe,
  nonblocking_pipe,
  closed_pipe,
  terminal,
  full_device,
  sealed_memfd,
  limited_memfd,
  appended_file
};

// One step of building the case's folder, done in the order the case file gives them.
struct SetupStep {
  enum class Kind { append, directory, symlink, hardlink, read_only } kind;
  std::string name;
  std::string bytes_or_target;  // append: the bytes; links: the target
};

struct Case {
  std::string name;    // the test's name
  std::string origin;  // file:line, for messages
  std::string parse_error;
  std::vector<SetupStep> setup;
  std::vector<std::string> arguments{"s", "d"};
  std::string program = ZEL_BINARY;      // or zel-check's or zel-csv's, by the program directive
  std::vector<std::string> environment;  // NAME=VALUE added to the runner's own
  std::string standard_input;
  StdoutTarget stdout_target = StdoutTarget::pipe;
  rlim_t stdout_limit = 0;
  std::string stdout_file;         // for appended_file: a file of the folder
  bool stdout_by_shell = false;    // for appended_file: opened by the system's shell's >>
  bool nonblocking_stdin = false;  // and fed late
  bool sigpipe_ignored = false;    // the program starts with SIGPIPE ignored, not at its default
  std::string expected_stdout;
  bool compare_stdout = true;  // false: only standard error and the status count
  std::string expected_stderr;
  int expected_status = 0;
  std::vector<std::string> must_not_exist;
  std::vector<std::pair<std::string, std::string>> must_hold;  // a file's name, its bytes
  std::string posix_only;    // why the case holds on POSIX systems only; empty: everywhere
  std::string windows_only;  // why the case holds on Windows only; empty: everywhere
  std::optional<std::string> command_line;  // the whole line, for a system that hands one over
  bool without_handle[3] = {false, false, false};  // standard input, output, error
  fs::path run_in;  // set for examples, which run in place; empty: a fresh temporary folder
};

void PrintTo(const Case& test_case, std::ostream* out) {
  *out << test_case.origin;
}

bool is_name_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string test_name_from(std::string_view text) {
  std::string name;
  for (const char c : text) name += is_name_character(c) ? c : '_';
  return name;
}

// Splits blank-separated words; a double-quoted stretch keeps its blanks, "" is an empty word,
// and escapes apply inside and outside quotes.
std::optional<std::vector<std::string>> split_words(std::string_view text, std::string& error) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    std::string raw;
    bool quoted = false;
    for (; i < text.size() && (quoted || text[i] != ' '); ++i) {
      if (text[i] == '\\' && i + 1 < text.size()) {
        raw += text[i];
        raw += text[++i];
      } else if (text[i] == '"') {
        quoted = !quoted;
      } else {
        raw += text[i];
      }
    }
    if (quoted) {
      error = "an unclosed double quote";
      return std::nullopt;
    }
    auto word = unescape(raw, error);
    if (!word) return std::nullopt;
    words.push_back(std::move(*word));
  }
  return words;
}

std::optional<long> parse_count(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

class CaseFileParser {
 public:
  CaseFileParser(std::string stem, std::string file_name)
      : stem_(std::move(stem)), file_name_(std::move(file_name)) {}

  std::vector<Case> parse(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
      ++line_number_;
      if (!parse_line(line)) report_malformed_line();
    }
    return std::move(cases_);
  }

 private:
  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  // A bad directive breaks its own case; a bad case line, or a line before any case, becomes a
  // failing case of its own. Either way the rest of the file is still read.
  void report_malformed_line() {
    const std::string where = file_name_ + ":" + std::to_string(line_number_);
    if (in_case_) {
      if (cases_.back().parse_error.empty()) cases_.back().parse_error = where + ": " + error_;
    } else {
      Case broken;
      broken.name = test_name_from(stem_) + "_malformed_line_" + std::to_string(line_number_);
      broken.origin = where;
      broken.parse_error = where + ": " + error_;
      cases_.push_back(std::move(broken));
    }
  }

  bool parse_line(std::string_view line) {
    if (line.empty() || line.front() == '#') return true;
    for (const char c : line) {
      if (static_cast<unsigned char>(c) < 0x20)
        return fail("a control byte; write it as an escape");
    }
    if (line.back() == ' ') return fail("a trailing blank; write it as \\x20");
    const auto blank = line.find(' ');
    const std::string_view keyword = line.substr(0, blank);
    const std::string_view rest = blank == std::string_view::npos ? "" : line.substr(blank + 1);
    if (keyword == "case") return begin_case(rest);
    if (!in_case_) return fail("a directive outside a case");
    return parse_directive(keyword, rest, 1);
  }

  bool begin_case(std::string_view name) {
    in_case_ = false;
    if (name.empty() || !std::all_of(name.begin(), name.end(), is_name_character)) {
      return fail("a case name is letters, digits and _");
    }
    const std::string full_name = test_name_from(stem_) + "_" + std::string(name);
    for (const Case& earlier : cases_) {
      if (earlier.name == full_name) return fail("a second case named " + std::string(name));
    }
    Case next;
    next.name = full_name;
    next.origin = file_name_ + ":" + std::to_string(line_number_);
    cases_.push_back(std::move(next));
    in_case_ = true;
    return true;
  }

  // The text of a content directive, decoded and repeated `times` times.
  std::optional<std::string> text(std::string_view rest, long times) {
    auto bytes = unescape(rest, error_);
    if (!bytes) return std::nullopt;
    std::string repeated;
    repeated.reserve(bytes->size() * static_cast<std::size_t>(times));
    for (long i = 0; i < times; ++i) repeated += *bytes;
    return repeated;
  }

  std::optional<std::vector<std::string>> names(std::string_view rest, std::size_t count) {
    auto words = split_words(rest, error_);
    if (!words) return std::nullopt;
    if (words->size() != count) {
      error_ = "expected " + std::to_string(count) + " name(s)";
      return std::nullopt;
    }
    return words;
  }

  bool append_to(Case& c, std::string name, std::string_view rest, long times) {
    auto bytes = text(rest, times);
    if (!bytes) return false;
    c.setup.push_back({SetupStep::Kind::append, std::move(name), std::move(*bytes)});
    return true;
  }

  bool parse_directive(std::string_view keyword, std::string_view rest, long times) {
    Case& c = cases_.back();
    if (keyword == "repeat") {
      const auto blank = rest.find(' ');
      const auto count = parse_count(rest.substr(0, blank));
      if (!count || *count == 0 || blank == std::string_view::npos) {
        return fail("repeat needs a count and a directive");
      }
      const std::string_view repeated = rest.substr(blank + 1);
      const auto next_blank = repeated.find(' ');
      const std::string_view inner = repeated.substr(0, next_blank);
      if (inner != "script" && inner != "line" && inner != "data" && inner != "file" &&
          inner != "stdin" && inner != "out" && inner != "err" && inner != "holds") {
        return fail("repeat takes script, line, data, file, stdin, out, err or holds");
      }
      return parse_directive(
          inner, next_blank == std::string_view::npos ? "" : repeated.substr(next_blank + 1),
          *count);
    }
    if (keyword == "script") return append_to(c, "s", rest, times);
    if (keyword == "line") return append_to(c, "s", std::string(rest) + "\\n", times);
    if (keyword == "data") return append_to(c, "d", rest, times);
    if (keyword == "file") {
      const auto blank = rest.find(' ');
      auto name = names(rest.substr(0, blank), 1);
      if (!name) return false;
      return append_to(c, (*name)[0], blank == std::string_view::npos ? "" : rest.substr(blank + 1),
                       times);
    }
    if (keyword == "stdin" || keyword == "out" || keyword == "err") {
      auto bytes = text(rest, times);
      if (!bytes) return false;
      std::string& target = keyword == "stdin" ? c.standard_input
                            : keyword == "out" ? c.expected_stdout
                                               : c.expected_stderr;
      target += *bytes;
      return true;
    }
    if (keyword == "args") {
      auto words = split_words(rest, error_);
      if (!words) return false;
      c.arguments = std::move(*words);
      return true;
    }
    if (keyword == "dir" || keyword == "readonly" || keyword == "absent") {
      auto name = names(rest, 1);
      if (!name) return false;
      if (keyword == "absent") {
        c.must_not_exist.push_back((*name)[0]);
      } else {
        c.setup.push_back(
            {keyword == "dir" ? SetupStep::Kind::directory : SetupStep::Kind::read_only, (*name)[0],
             ""});
      }
      return true;
    }
    if (keyword == "symlink" || keyword == "hardlink") {
      auto pair = names(rest, 2);
      if (!pair) return false;
      c.setup.push_back(
          {keyword == "symlink" ? SetupStep::Kind::symlink : SetupStep::Kind::hardlink, (*pair)[1],
           (*pair)[0]});
      return true;
    }
    if (keyword == "holds") {
      const auto blank = rest.find(' ');
      auto name = names(rest.substr(0, blank), 1);
      if (!name) return false;
      auto bytes = text(blank == std::string_view::npos ? "" : rest.substr(blank + 1), times);
      if (!bytes) return false;
      const auto same = [&](const auto& held) { return held.first == (*name)[0]; };
      const auto held = std::find_if(c.must_hold.begin(), c.must_hold.end(), same);
      if (held == c.must_hold.end()) {
        c.must_hold.emplace_back((*name)[0], std::move(*bytes));
      } else {
        held->second += *bytes;
      }
      return true;
    }
    if (keyword == "stdout") return parse_stdout(c, rest);
    if (keyword == "windows_only" || keyword == "command_line" || keyword == "without") {
      return parse_system_directive(c, keyword, rest);
    }
    if (keyword == "env") {
      if (rest.find('=') == std::string_view::npos || rest.front() == '=') {
        return fail("env needs NAME=VALUE");
      }
      c.environment.emplace_back(rest);
      return true;
    }
    if (keyword == "program") {
      if (rest == "zel") {
        c.program = ZEL_BINARY;
      } else if (rest == "zel-check") {
        c.program = ZEL_CHECK_BINARY;
      } else if (rest == "zel-csv") {
        c.program = ZEL_CSV_BINARY;
      } else {
        return fail("program is zel, zel-check or zel-csv");
      }
      return true;
    }
    if (keyword == "nonblocking_stdin") {
      if (!rest.empty()) return fail("nonblocking_stdin takes no text; stdin gives it");
      c.nonblocking_stdin = true;
      return true;
    }
    if (keyword == "sigpipe_ignored") {
      if (!rest.empty()) return fail("sigpipe_ignored takes no text");
      c.sigpipe_ignored = true;
      return true;
    }
    if (keyword == "posix_only") {
      if (rest.empty()) return fail("posix_only needs the reason");
      c.posix_only = rest;
      return true;
    }
    if (keyword == "status") {
      const auto status = parse_count(rest);
      if (!status || *status > 255) return fail("status needs a number from 0 to 255");
      c.expected_status = static_cast<int>(*status);
      return true;
    }
    return fail("unknown directive " + std::string(keyword));
  }

  // What only one kind of system can give a program: a command line as one string, or a start
  // without a standard handle (a closed descriptor on POSIX).
  bool parse_system_directive(Case& c, std::string_view keyword, std::string_view rest) {
    if (keyword == "windows_only") {
      if (rest.empty()) return fail("windows_only needs the reason");
      c.windows_only = rest;
    } else if (keyword == "command_line") {
      auto line = unescape(rest, error_);
      if (!line) return false;
      c.command_line = std::move(*line);
    } else {
      constexpr std::string_view handles[] = {"stdin", "stdout", "stderr"};
      const auto* named = std::find(std::begin(handles), std::end(handles), rest);
      if (named == std::end(handles)) return fail("without takes stdin, stdout or stderr");
      c.without_handle[named - std::begin(handles)] = true;
    }
    return true;
  }

  bool parse_stdout(Case& c, std::string_view rest) {
    if (rest == "pipe") {
      c.stdout_target = StdoutTarget::pipe;
    } else if (rest == "nonblocking") {
      c.stdout_target = StdoutTarget::nonblocking_pipe;
    } else if (rest == "terminal") {
      c.stdout_target = StdoutTarget::terminal;
    } else if (rest == "closed_pipe") {
      c.stdout_target = StdoutTarget::closed_pipe;
    } else if (rest == "full") {
      c.stdout_target = StdoutTarget::full_device;
    } else if (rest == "sealed") {
      c.stdout_target = StdoutTarget::sealed_memfd;
    } else if (rest.starts_with("limit ")) {
      const auto limit = parse_count(rest.substr(6));
      if (!limit) return fail("stdout limit needs a byte count");
      c.stdout_target = StdoutTarget::limited_memfd;
      c.stdout_limit = static_cast<rlim_t>(*limit);
    } else if (rest.starts_with("append ") || rest.starts_with("shell_append ")) {
      const bool by_shell = rest.starts_with("shell_append ");
      auto name = names(rest.substr(rest.find(' ') + 1), 1);
      if (!name) return false;
      c.stdout_target = StdoutTarget::appended_file;
      c.stdout_file = (*name)[0];
      c.stdout_by_shell = by_shell;
    } else {
      return fail(
          "stdout is pipe, nonblocking, terminal, closed_pipe, full, sealed, limit N, append "
          "NAME or shell_append NAME");
    }
    return true;
  }

  std::string stem_;
  std::string file_name_;
  int line_number_ = 0;
  bool in_case_ = false;  // the last case line was good, so directives belong to it
  std::string error_;
  std::vector<Case> cases_;
};

std::vector<fs::path> sorted_entries(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) entries.push_back(entry.path());
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::string read_whole_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The words of a one-line file, split at blanks.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A zel-csv example: layout.csv (or the copybook layout.cpy) and data.txt give expected.csv,
// with the options in options.txt if it is there.
std::optional<Case> csv_example_case(const fs::path& folder) {
  const std::string layout = fs::exists(folder / "layout.csv") ? "layout.csv" : "layout.cpy";
  if (!fs::exists(folder / layout) || !fs::exists(folder / "data.txt") ||
      !fs::exists(folder / "expected.csv")) {
    return std::nullopt;
  }
  Case example;
  example.name = "example_" + test_name_from(folder.filename().string());
  example.origin = folder.string();
  example.program = ZEL_CSV_BINARY;
  example.arguments.clear();
  if (fs::exists(folder / "options.txt")) {
    example.arguments = words_of(read_whole_file(folder / "options.txt"));
  }
  example.arguments.insert(example.arguments.end(), {layout, "data.txt"});
  example.expected_stdout = read_whole_file(folder / "expected.csv");
  example.run_in = folder;
  return example;
}

std::vector<Case> example_cases() {
  std::vector<Case> cases;
  for (const fs::path& folder : sorted_entries(ZEL_EXAMPLES_DIR)) {
    if (std::optional<Case> csv_example = csv_example_case(folder)) {
      cases.push_back(std::move(*csv_example));
      continue;
    }
    if (!fs::exists(folder / "script.zel") || !fs::exists(folder / "data.txt") ||
        !fs::exists(folder / "expected.txt")) {
      continue;
    }
    Case example;
    example.name = "example_" + test_name_from(folder.filename().string());
    example.origin = folder.string();
    example.arguments = {"script.zel", "data.txt"};
    example.expected_stdout = read_whole_file(folder / "expected.txt");
    example.run_in = folder;
    // zel-check finds nothing to warn of in an example; what it lists is not compared.
    Case checked = example;
    checked.name += "_checks_clean";
    checked.program = ZEL_CHECK_BINARY;
    checked.compare_stdout = false;
    cases.push_back(std::move(example));
    cases.push_back(std::move(checked));
    // An example may show a slip: slip.zel, what zel makes of it and what zel-check says.
    if (fs::exists(folder / "slip.zel")) {
      Case slip = cases[cases.size() - 2];
      slip.name += "_slip";
      slip.arguments = {"slip.zel", "data.txt"};
      slip.expected_stdout = read_whole_file(folder / "slip-output.txt");
      Case warned = slip;
      warned.name += "_warning";
      warned.program = ZEL_CHECK_BINARY;
      warned.arguments = {"slip.zel"};
      warned.expected_stdout = read_whole_file(folder / "slip-check.txt");
      warned.expected_status = 1;
      cases.push_back(std::move(slip));
      cases.push_back(std::move(warned));
    }
  }
  return cases;
}

std::vector<Case> all_cases() {
  std::vector<Case> cases;
  for (const fs::path& path : sorted_entries(ZEL_CASES_DIR)) {
    if (path.extension() != ".test") continue;
    std::ifstream in(path, std::ios::binary);
    CaseFileParser parser(path.stem().string(), path.filename().string());
    for (Case& c : parser.parse(in)) cases.push_back(std::move(c));
  }
  for (Case& c : example_cases()) cases.push_back(std::move(c));
  return cases;
}

// ---------------------------------------------------------------------------------------------
// Running one case

// An owned file descriptor.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~Descriptor() { reset(); }
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Descriptor read_end;
  Descriptor write_end;
};

Pipe make_pipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return {};
  return {Descriptor(ends[0]), Descriptor(ends[1])};
}

std::string system_error(std::string_view what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// A fresh folder under the temporary directory, removed with everything in it.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "zel-case-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string apply_setup(const fs::path& folder, const SetupStep& step) {
  const fs::path target = folder / step.name;
  switch (step.kind) {
    case SetupStep::Kind::append: {
      std::ofstream out(target, std::ios::binary | std::ios::app);
      out.write(step.bytes_or_target.data(),
                static_cast<std::streamsize>(step.bytes_or_target.size()));
      return out ? "" : "cannot write " + step.name;
    }
    case SetupStep::Kind::directory:
      return ::mkdir(target.c_str(), 0755) == 0 ? "" : system_error("mkdir " + step.name);
    case SetupStep::Kind::symlink:
      return ::symlink(step.bytes_or_target.c_str(), target.c_str()) == 0
                 ? ""
                 : system_error("symlink " + step.name);
    case SetupStep::Kind::hardlink:
      return ::link((folder / step.bytes_or_target).c_str(), target.c_str()) == 0
                 ? ""
                 : system_error("link " + step.name);
    case SetupStep::Kind::read_only:
      return ::chmod(target.c_str(), 0444) == 0 ? "" : system_error("chmod " + step.name);
  }
  return "unknown setup step";
}

// ZEL_LAUNCHER names the Windows build's launcher, through which zel.exe gets an exact command
// line, starts without a standard handle or gets standard output opened by Windows.
const char* windows_launcher() {
  return std::getenv("ZEL_LAUNCHER");
}

std::vector<std::string> wrapper_words() {
  std::vector<std::string> words;
  const char* wrapper = std::getenv("ZEL_WRAPPER");
  if (wrapper == nullptr) return words;
  std::istringstream in(wrapper);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

struct Outcome {
  std::string standard_output;
  std::string standard_error;
  int wait_status = 0;
  std::string trouble;  // why the run itself could not be done as asked
};

// Where the child's standard output goes, and how its bytes are read back afterwards.
struct StdoutSink {
  Descriptor child_end;
  Descriptor pipe_read_end;  // for a pipe or a terminal, read while the child runs
  Descriptor memfd;          // for a memfd or an appended file, read back after the run
  off_t read_back_from = 0;  // for an appended file, its size before the run
};

// A pseudo-terminal in raw mode, so the bytes the child writes arrive as they are.
bool make_terminal(StdoutSink& sink, std::string& trouble) {
  const int controller = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  sink.pipe_read_end.reset(controller);
  if (controller < 0 || ::grantpt(controller) != 0 || ::unlockpt(controller) != 0) {
    trouble = system_error("making a pseudo-terminal");
    return false;
  }
  const char* name = ::ptsname(controller);
  sink.child_end.reset(name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1);
  termios mode;
  if (sink.child_end.get() < 0 || ::tcgetattr(sink.child_end.get(), &mode) != 0) {
    trouble = system_error("opening the pseudo-terminal");
    return false;
  }
  ::cfmakeraw(&mode);
  if (::tcsetattr(sink.child_end.get(), TCSANOW, &mode) != 0) {
    trouble = system_error("setting the pseudo-terminal raw");
    return false;
  }
  return true;
}

// A file of the folder opened as `>>` opens it; what the run appends is its standard output.
// Under wine the launcher or cmd.exe opens it, by a name that may be Windows' alone (`D` for d):
// the runner reads back only a file that has the name on Linux too, and creates none.
bool open_appended_file(const fs::path& file, StdoutSink& sink, std::string& trouble) {
  if (windows_launcher() != nullptr) {
    sink.child_end.reset(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    sink.memfd.reset(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (sink.memfd.get() < 0) sink.memfd.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  } else {
    sink.child_end.reset(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    sink.memfd.reset(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  }
  struct stat status;
  if (sink.child_end.get() < 0 || sink.memfd.get() < 0 || ::fstat(sink.memfd.get(), &status) != 0) {
    trouble = system_error("opening " + file.string() + " to append");
    return false;
  }
  sink.read_back_from = status.st_size;
  return true;
}

std::optional<StdoutSink> make_stdout_sink(const Case& c, const fs::path& folder,
                                           std::string& trouble) {
  StdoutSink sink;
  switch (c.stdout_target) {
    case StdoutTarget::pipe:
    case StdoutTarget::nonblocking_pipe: {
      Pipe p = make_pipe();
      sink.pipe_read_end = std::move(p.read_end);
      sink.child_end = std::move(p.write_end);
      // The flag belongs to the open pipe, so the child's end has it too.
      if (c.stdout_target == StdoutTarget::nonblocking_pipe &&
          ::fcntl(sink.child_end.get(), F_SETFL, O_NONBLOCK) != 0) {
        trouble = system_error("making the pipe non-blocking");
        return std::nullopt;
      }
      break;
    }
    case StdoutTarget::terminal:
      if (!make_terminal(sink, trouble)) return std::nullopt;
      break;
    case StdoutTarget::closed_pipe:
      // Nobody reads: the read end is closed before the child starts.
      sink.child_end = std::move(make_pipe().write_end);
      break;
    case StdoutTarget::full_device:
      sink.child_end.reset(::open("/dev/full", O_WRONLY | O_CLOEXEC));
      break;
    case StdoutTarget::sealed_memfd:
    case StdoutTarget::limited_memfd: {
      const bool sealed = c.stdout_target == StdoutTarget::sealed_memfd;
      sink.memfd.reset(
          ::memfd_create("zel-stdout", MFD_CLOEXEC | (sealed ? MFD_ALLOW_SEALING : 0)));
      if (sealed && ::fcntl(sink.memfd.get(), F_ADD_SEALS, F_SEAL_WRITE) != 0) {
        trouble = system_error("sealing the memfd");
        return std::nullopt;
      }
      sink.child_end.reset(::fcntl(sink.memfd.get(), F_DUPFD_CLOEXEC, 3));
      break;
    }
    case StdoutTarget::appended_file:
      if (!open_appended_file(folder / c.stdout_file, sink, trouble)) return std::nullopt;
      break;
  }
  if (sink.child_end.get() < 0) {
    trouble = system_error("making standard output");
    return std::nullopt;
  }
  return sink;
}

std::string read_back(int fd, off_t from) {
  std::string bytes;
  char chunk[65536];
  for (off_t offset = from;;) {
    const ssize_t got = ::pread(fd, chunk, sizeof chunk, offset);
    if (got <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
    offset += got;
  }
  return bytes;
}

// When standard input is fed: at once, or for a late input only a pause after zel's first
// output, so that zel's first read finds the pipe empty.
class InputFeedTime {
 public:
  using Clock = std::chrono::steady_clock;
  explicit InputFeedTime(bool late) {
    if (!late) from_ = Clock::now();
  }
  void output_seen() {
    if (!from_) from_ = Clock::now() + late_input_pause;
  }
  bool due() const { return from_ && Clock::now() >= *from_; }
  // A wait for the pipes, cut short where the feeding is to begin.
  std::chrono::milliseconds wait(std::chrono::milliseconds left) const {
    if (!from_ || due()) return left;
    return std::min(left, std::chrono::ceil<std::chrono::milliseconds>(*from_ - Clock::now()));
  }

 private:
  std::optional<Clock::time_point> from_;
};

// Feeds standard input and drains the output pipes together, so no pipe can fill up and stall.
// A reader that waits first, so the child's writes fill a pipe and find it full.
void exchange(pid_t child, std::string_view input, Descriptor input_end, Descriptor output_end,
              Descriptor error_end, bool slow_reader, bool late_input, Outcome& outcome) {
  if (slow_reader) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::fcntl(input_end.get(), F_SETFL, O_NONBLOCK);
  std::size_t input_written = 0;
  if (input.empty()) input_end.reset();
  InputFeedTime feed_time(late_input);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(case_timeout_seconds);
  while (input_end.get() >= 0 || output_end.get() >= 0 || error_end.get() >= 0) {
    pollfd watched[3] = {{feed_time.due() ? input_end.get() : -1, POLLOUT, 0},
                         {output_end.get(), POLLIN, 0},
                         {error_end.get(), POLLIN, 0}};
    const auto left = feed_time.wait(std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now()));
    const int ready = ::poll(watched, 3, static_cast<int>(std::max<long>(left.count(), 0)));
    if (ready == 0 && std::chrono::steady_clock::now() < deadline) continue;
    if (ready == 0) {
      ::kill(child, SIGKILL);
      outcome.trouble = "no end after " + std::to_string(case_timeout_seconds) + " s; killed";
      return;
    }
    if (ready < 0) {
      if (errno == EINTR) continue;
      outcome.trouble = system_error("poll");
      return;
    }
    if (watched[0].revents != 0) {
      const ssize_t put =
          ::write(input_end.get(), input.data() + input_written, input.size() - input_written);
      if (put > 0) input_written += static_cast<std::size_t>(put);
      // A reader that has gone ends the feeding; the bytes it never took are not an error.
      if ((put < 0 && errno != EAGAIN && errno != EINTR) || input_written == input.size()) {
        input_end.reset();
      }
    }
    const std::pair<Descriptor*, std::string*> readers[2] = {
        {&output_end, &outcome.standard_output}, {&error_end, &outcome.standard_error}};
    for (int i = 0; i < 2; ++i) {
      if (watched[i + 1].revents == 0) continue;
      char chunk[65536];
      const ssize_t got = ::read(readers[i].first->get(), chunk, sizeof chunk);
      if (got > 0) {
        readers[i].second->append(chunk, static_cast<std::size_t>(got));
        if (i == 0) feed_time.output_seen();
      } else if (got == 0 || errno != EINTR) {
        // EIO too: a terminal whose other side has closed.
        readers[i].first->reset();
      }
    }
    // A late input whose time never came: zel has ended without output.
    if (!feed_time.due() && output_end.get() < 0 && error_end.get() < 0) input_end.reset();
  }
}

// ---------------------------------------------------------------------------------------------
// The system the tool was built for: see windows_launcher.

// Why the case does not apply to the system the tool was built for; empty when it does.
std::string not_applying(const Case& c) {
  if (windows_launcher() != nullptr) return c.posix_only;
  if (!c.windows_only.empty()) return c.windows_only;
  if (c.command_line) return "a command line as one string is for Windows";
  const bool closes_a_descriptor =
      std::count(std::begin(c.without_handle), std::end(c.without_handle), true) > 0;
  if (closes_a_descriptor && !wrapper_words().empty()) {
    return "the wrapper before zel would take the closed descriptor's number";
  }
  return "";
}

// The case's arguments as a Windows command line after the command name.
std::string quoted_arguments(const Case& c) {
  std::string line;
  for (const std::string& argument : c.arguments) {
    const bool quoted = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
    line += quoted ? " \"" + argument + "\"" : " " + argument;
  }
  return line;
}

// A Linux path as wine names it: on the drive Z:, which wine gives the root.
std::string wine_path(std::string_view path) {
  std::string windows = "Z:";
  for (const char c : path) windows += c == '/' ? '\\' : c;
  return windows;
}

// The command line a launched program gets: the case's own, its arguments quoted after the
// command name, or for a shell's >> the command interpreter's line that runs zel.exe.
std::string launched_command_line(const Case& c) {
  if (c.command_line) return *c.command_line;
  if (c.stdout_target == StdoutTarget::appended_file && c.stdout_by_shell) {
    // /s: the quotes around the whole command go, those around the program's name stay.
    return "cmd.exe /d /s /c \"\"" + wine_path(c.program) + "\"" + quoted_arguments(c) + " >>" +
           c.stdout_file + "\"";
  }
  return "zel" + quoted_arguments(c);
}

// The program and its arguments for one run: the wrapper, then zel, or on Windows the launcher
// with zel.exe (or the command interpreter) when the case needs an exact command line, a
// missing standard handle or standard output opened by Windows. On POSIX a shell's >> is
// the shell's own.
std::vector<std::string> zel_command(const Case& c, const fs::path& folder, std::string& trouble) {
  std::vector<std::string> command = wrapper_words();
  const bool appended = c.stdout_target == StdoutTarget::appended_file;
  const bool launched =
      c.command_line || appended ||
      std::count(std::begin(c.without_handle), std::end(c.without_handle), true) > 0;
  if (windows_launcher() == nullptr && appended && c.stdout_by_shell) {
    command.insert(command.begin(), {"/bin/sh", "-c", "exec \"$@\" >>\"$0\"", c.stdout_file});
  }
  if (windows_launcher() == nullptr || !launched) {
    command.push_back(c.program);
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    return command;
  }
  if (!c.run_in.empty()) {
    trouble = "a case that runs in place cannot be launched";
    return {};
  }
  if (appended && c.stdout_by_shell && c.command_line) {
    trouble = "a shell's >> takes the case's arguments, not a command line";
    return {};
  }
  const fs::path line_file = folder / ".command-line";
  const std::string line = launched_command_line(c);
  std::ofstream(line_file, std::ios::binary)
      .write(line.data(), static_cast<std::streamsize>(line.size()));
  command.push_back(windows_launcher());
  // Opened by Windows, as a Windows program or its shell opens it, not inherited from Linux.
  if (appended && !c.stdout_by_shell) {
    command.push_back("--append-stdout");
    command.push_back(c.stdout_file);
  }
  constexpr const char* handle_names[] = {"stdin", "stdout", "stderr"};
  for (int i = 0; i < 3; ++i) {
    if (!c.without_handle[i]) continue;
    command.push_back("--without");
    command.push_back(handle_names[i]);
  }
  command.push_back(line_file.string());
  command.push_back(appended && c.stdout_by_shell ? "C:\\windows\\system32\\cmd.exe" : c.program);
  return command;
}

// In the child, on POSIX: the standard descriptors the case starts zel without. (Under wine a
// closed descriptor would be taken by wine's own files; the launcher does it there.)
void close_missing_handles(const Case& c) {
  if (windows_launcher() != nullptr) return;
  for (int i = 0; i < 3; ++i) {
    if (c.without_handle[i]) ::close(i);
  }
}

// In the child, before the exec: the file size limit of the case, with the signal for going
// past it at its default action, which ends the process unless zel ignores it itself. Only
// async-signal-safe calls.
void limit_file_size(const Case& c) {
  rlim_t bytes = RLIM_INFINITY;
  if (c.stdout_target == StdoutTarget::limited_memfd) bytes = c.stdout_limit;
  if (c.stdout_target == StdoutTarget::appended_file) bytes = appended_file_size_limit;
  if (bytes == RLIM_INFINITY) return;
  ::signal(SIGXFSZ, SIG_DFL);
  const rlimit limit{bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

Outcome run_case(const Case& c, const fs::path& folder) {
  Outcome outcome;
  // The parent must outlive a child that exits without reading all of its standard input.
  ::signal(SIGPIPE, SIG_IGN);

  std::vector<std::string> command = zel_command(c, folder, outcome.trouble);
  if (command.empty()) return outcome;
  const bool wrapped = command.front() != c.program;
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The runner's environment, without NO_COLOR, which would change zel-check's output on a
  // terminal; a case that wants it says so.
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (!std::string_view(*variable).starts_with("NO_COLOR=")) environment.emplace_back(*variable);
  }
  environment.insert(environment.end(), c.environment.begin(), c.environment.end());
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);

  Pipe input = make_pipe();
  Pipe error = make_pipe();
  auto sink = make_stdout_sink(c, folder, outcome.trouble);
  if (!sink) return outcome;
  if (input.read_end.get() < 0 || error.read_end.get() < 0) {
    outcome.trouble = system_error("pipe");
    return outcome;
  }
  // The flag belongs to the open reading end, so the child's standard input has it too.
  if (c.nonblocking_stdin && ::fcntl(input.read_end.get(), F_SETFL, O_NONBLOCK) != 0) {
    outcome.trouble = system_error("making standard input non-blocking");
    return outcome;
  }

  const pid_t child = ::fork();
  if (child < 0) {
    outcome.trouble = system_error("fork");
    return outcome;
  }
  if (child == 0) {
    // Only async-signal-safe calls from here to the exec.
    if (::chdir(folder.c_str()) != 0 || ::dup2(input.read_end.get(), 0) < 0 ||
        ::dup2(sink->child_end.get(), 1) < 0 || ::dup2(error.write_end.get(), 2) < 0) {
      ::_exit(126);
    }
    ::signal(SIGPIPE, c.sigpipe_ignored ? SIG_IGN : SIG_DFL);
    close_missing_handles(c);
    limit_file_size(c);
    if (wrapped) {
      ::execvpe(argv[0], argv.data(), envp.data());
    } else {
      ::execve(argv[0], argv.data(), envp.data());
    }
    constexpr char exec_failed[] = "case runner: exec failed\n";
    [[maybe_unused]] const auto ignored = ::write(2, exec_failed, sizeof exec_failed - 1);
    ::_exit(127);
  }

  input.read_end.reset();
  error.write_end.reset();
  sink->child_end.reset();
  exchange(child, c.standard_input, std::move(input.write_end), std::move(sink->pipe_read_end),
           std::move(error.read_end), c.stdout_target == StdoutTarget::nonblocking_pipe,
           c.nonblocking_stdin, outcome);
  while (::waitpid(child, &outcome.wait_status, 0) < 0 && errno == EINTR) {
  }
  if (sink->memfd.get() >= 0) {
    outcome.standard_output = read_back(sink->memfd.get(), sink->read_back_from);
  }
  return outcome;
}

// ---------------------------------------------------------------------------------------------
// Comparing

std::string show_difference(std::string_view what, std::string_view expected,
                            std::string_view actual) {
  const std::size_t common = std::min(expected.size(), actual.size());
  const std::size_t first_difference = static_cast<std::size_t>(
      std::mismatch(expected.begin(), expected.begin() + common, actual.begin()).first -
      expected.begin());
  const std::size_t from =
      first_difference > shown_context_bytes ? first_difference - shown_context_bytes : 0;
  const auto excerpt = [&](std::string_view bytes) {
    std::string shown = from > 0 ? "..." : "";
    shown += escaped(bytes.substr(from, 2 * shown_context_bytes), "            ");
    if (bytes.size() > from + 2 * shown_context_bytes) shown += "...";
    return shown;
  };
  std::ostringstream message;
  message << what << " differs at byte " << first_difference << " (expected " << expected.size()
          << " bytes, got " << actual.size() << ")\n"
          << "  expected: " << excerpt(expected) << "\n"
          << "  actual:   " << excerpt(actual);
  return message.str();
}

std::string describe_wait_status(int wait_status) {
  if (WIFEXITED(wait_status)) return "exit status " + std::to_string(WEXITSTATUS(wait_status));
  if (WIFSIGNALED(wait_status)) return "killed by signal " + std::to_string(WTERMSIG(wait_status));
  return "wait status " + std::to_string(wait_status);
}

class CaseTest : public ::testing::TestWithParam<Case> {};

TEST_P(CaseTest, Run) {
  const Case& c = GetParam();
  ASSERT_TRUE(c.parse_error.empty()) << c.parse_error;
  if (const std::string reason = not_applying(c); !reason.empty()) GTEST_SKIP() << reason;

  std::optional<TemporaryFolder> scratch;
  fs::path folder = c.run_in;
  if (folder.empty()) {
    scratch.emplace();
    ASSERT_FALSE(scratch->path().empty()) << system_error("mkdtemp");
    folder = scratch->path();
    for (const SetupStep& step : c.setup) {
      const std::string trouble = apply_setup(folder, step);
      ASSERT_TRUE(trouble.empty()) << c.origin << ": " << trouble;
    }
  }

  const Outcome outcome = run_case(c, folder);
  ASSERT_TRUE(outcome.trouble.empty()) << c.origin << ": " << outcome.trouble;

  if (c.compare_stdout && outcome.standard_output != c.expected_stdout) {
    ADD_FAILURE() << c.origin << ": "
                  << show_difference("standard output", c.expected_stdout, outcome.standard_output);
  }
  if (outcome.standard_error != c.expected_stderr) {
    ADD_FAILURE() << c.origin << ": "
                  << show_difference("standard error", c.expected_stderr, outcome.standard_error);
  }
  const std::string expected_end = "exit status " + std::to_string(c.expected_status);
  EXPECT_EQ(describe_wait_status(outcome.wait_status), expected_end) << c.origin;
  for (const std::string& name : c.must_not_exist) {
    struct stat ignored;
    if (::lstat((folder / name).c_str(), &ignored) == 0) {
      ADD_FAILURE() << c.origin << ": " << name << " exists after the run";
    }
  }
  for (const auto& [name, bytes] : c.must_hold) {
    std::error_code missing;
    if (!fs::is_regular_file(folder / name, missing)) {
      ADD_FAILURE() << c.origin << ": " << name << " is no file after the run";
    } else if (const std::string held = read_whole_file(folder / name); held != bytes) {
      ADD_FAILURE() << c.origin << ": " << show_difference(name, bytes, held);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseTest, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<Case>& param_info) {
                           return param_info.param.name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CaseTest);

// ---------------------------------------------------------------------------------------------
// The cases as JSON, for the harnesses that run the programs in memory (the WebAssembly module
// under Node and in a browser): this reader is the only one.

// A string of one character a byte, each byte outside printable ASCII as \u00XX.
std::string json_string(std::string_view bytes) {
  std::string json = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\') {
      json += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    }
  }
  return json + "\"";
}

std::string json_list(const std::vector<std::string>& items) {
  std::string json = "[";
  for (const std::string& item : items) json += (json.size() > 1 ? "," : "") + item;
  return json + "]";
}

std::string program_name(const Case& c) {
  if (c.program == ZEL_CSV_BINARY) return "zel-csv";
  if (c.program == ZEL_CHECK_BINARY) return "zel-check";
  return "zel";
}

bool names_system_file(std::string_view word) {
  constexpr std::string_view folders[] = {"/dev/", "/proc/"};
  return std::ranges::any_of(folders, [word](std::string_view folder) {
    const auto at = word.find(folder);
    if (at == std::string_view::npos) return false;
    return at == 0 || std::string_view(" \t\r\n\"").find(word[at - 1]) != std::string_view::npos;
  });
}

// Why a run in memory cannot be given what the case needs: the facts of a process's
// surroundings, or a folder the run makes. Empty: it applies.
std::string in_memory_obstacle(const Case& c) {
  if (c.stdout_target != StdoutTarget::pipe) {
    return "its standard output is a device or a special pipe, which a run in memory has none of";
  }
  if (c.nonblocking_stdin) return "its standard input is a non-blocking pipe";
  if (std::count(std::begin(c.without_handle), std::end(c.without_handle), true) > 0) {
    return "it starts without a standard handle";
  }
  if (!c.environment.empty()) return "it sets the environment, which a run in memory has none of";
  if (!c.windows_only.empty()) return "it holds on Windows only";
  if (c.command_line) return "it hands over a whole Windows command line";
  const auto output_dir = [](const std::string& word) { return word.starts_with("--output-dir"); };
  if (std::any_of(c.arguments.begin(), c.arguments.end(), output_dir)) {
    return "it makes a folder (--output-dir), which the module's in-memory files cannot";
  }
  if (std::any_of(c.arguments.begin(), c.arguments.end(), names_system_file) ||
      names_system_file(c.standard_input)) {
    return "it names a file of the system (/dev, /proc), which a run in memory has none of";
  }
  return "";
}

std::string json_case(const Case& c) {
  std::vector<std::string> steps;
  if (!c.run_in.empty()) {
    // An example runs in its own folder: in memory, every file of it is there.
    for (const fs::path& file : sorted_entries(c.run_in)) {
      if (!fs::is_regular_file(file)) continue;
      steps.push_back(json_list({json_string("append"), json_string(file.filename().string()),
                                 json_string(read_whole_file(file))}));
    }
  }
  for (const SetupStep& step : c.setup) {
    constexpr std::string_view kinds[] = {"append", "dir", "symlink", "hardlink", "readonly"};
    steps.push_back(json_list({json_string(kinds[static_cast<int>(step.kind)]),
                               json_string(step.name), json_string(step.bytes_or_target)}));
  }
  std::vector<std::string> arguments;
  for (const std::string& argument : c.arguments) arguments.push_back(json_string(argument));
  std::vector<std::string> absent;
  for (const std::string& name : c.must_not_exist) absent.push_back(json_string(name));
  std::vector<std::string> holds;
  for (const auto& [name, bytes] : c.must_hold) {
    holds.push_back(json_list({json_string(name), json_string(bytes)}));
  }
  const std::string obstacle = in_memory_obstacle(c);
  return "{\"name\":" + json_string(c.name) + ",\"origin\":" + json_string(c.origin) +
         ",\"program\":" + json_string(program_name(c)) + ",\"args\":" + json_list(arguments) +
         ",\"steps\":" + json_list(steps) + ",\"stdin\":" + json_string(c.standard_input) +
         ",\"stdout\":" + (c.compare_stdout ? json_string(c.expected_stdout) : "null") +
         ",\"stderr\":" + json_string(c.expected_stderr) +
         ",\"status\":" + std::to_string(c.expected_status) + ",\"absent\":" + json_list(absent) +
         ",\"holds\":" + json_list(holds) +
         (c.parse_error.empty() ? "" : ",\"parseError\":" + json_string(c.parse_error)) +
         (obstacle.empty() ? "" : ",\"skip\":" + json_string(obstacle)) + "}";
}

int write_cases(const char* path) {
  std::ofstream out(path, std::ios::binary);
  out << "[\n";
  const std::vector<Case> cases = all_cases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    out << json_case(cases[i]) << (i + 1 < cases.size() ? ",\n" : "\n");
  }
  out << "]\n";
  out.close();
  if (!out) (void)std::fprintf(stderr, "zel_case_runner: cannot write %s\n", path);
  return out ? 0 : 1;
}

}  // namespace

// The tests, or with --write-cases FILE the cases as JSON. A main of its own: the linker then
// takes none from GoogleTest's gtest_main.
int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--write-cases") return write_cases(argv[2]);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
