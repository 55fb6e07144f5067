// What the unit tests share: a run on the heap, files in a temporary folder, and handles
// whose bytes can be read back after the run has written them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "run/platform.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "text/line_input.h"

namespace zel::test_support {

// A folder of its own for each test, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zel-unit-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string path(std::string_view name) const { return (path_ / name).string(); }

  // The file's full name.
  std::string write(std::string_view name, std::string_view bytes) const {
    const std::string file = path(name);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << file;
    return file;
  }

 private:
  std::filesystem::path path_;
};

inline std::string read_file(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An empty file that a run writes to through its handle; its bytes are read back by name.
class CapturedHandle {
 public:
  CapturedHandle(const TempFolder& folder, std::string_view name) : file_(folder.path(name)) {
    handle_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (handle_ < 0) ADD_FAILURE() << "cannot create " << file_;
  }
  ~CapturedHandle() {
    if (handle_ >= 0) ::close(handle_);
  }
  CapturedHandle(const CapturedHandle&) = delete;
  CapturedHandle& operator=(const CapturedHandle&) = delete;

  platform::Handle handle() const { return handle_; }
  std::string bytes() const { return read_file(file_); }

 private:
  std::string file_;
  platform::Handle handle_ = platform::no_handle;
};

// A Run is a few hundred kilobytes of buffers: too much for the stack.
inline std::unique_ptr<Run> make_run() {
  return std::make_unique<Run>();
}

// The name is kept by the file for its failure report, so it must outlive the reading.
inline void open_into(InputFile& file, const std::string& name) {
  platform::OpenedFile opened;
  ASSERT_TRUE(platform::open_for_reading(name, opened)) << name;
  attach_input(file, opened, name);
}

inline void close_input(InputFile& file) {
  platform::close_file(file.handle);
  file.handle = platform::no_handle;
}

// The exit status of the RunEnd that action ends in, or nothing when it returns.
template <typename Action>
std::optional<int> run_end_status(Action&& action) {
  try {
    action();
  } catch (const RunEnd& end) {
    return end.exit_status;
  }
  return std::nullopt;
}

}  // namespace zel::test_support
