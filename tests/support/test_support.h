// What the unit tests share: files in a temporary folder, handles whose bytes can be read
// back after the code under test has written them, and input files opened on them.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "io/line_input.h"
#include "platform/platform.h"

namespace zel::test_support {

// A folder of its own for each test, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<unsigned> made{0};
    const auto base = std::filesystem::temp_directory_path();
    std::error_code error;
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
      path_ = base /
              ("zel-unit-" + std::to_string(std::random_device{}()) + "-" + std::to_string(made++));
      if (std::filesystem::create_directory(path_, error)) return;
    }
    ADD_FAILURE() << "cannot make a temporary folder in " << base;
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

// An empty file that the code under test writes to through its handle; its bytes are read
// back by name.
class CapturedHandle {
 public:
  CapturedHandle(const TempFolder& folder, std::string_view name) : file_(folder.path(name)) {
    if (!platform::create_empty_file(file_, handle_)) ADD_FAILURE() << "cannot create " << file_;
  }
  ~CapturedHandle() { platform::close_file(handle_); }
  CapturedHandle(const CapturedHandle&) = delete;
  CapturedHandle& operator=(const CapturedHandle&) = delete;

  platform::Handle handle() const { return handle_; }
  std::string bytes() const { return read_file(file_); }

 private:
  std::string file_;
  platform::Handle handle_ = platform::no_handle;
};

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

}  // namespace zel::test_support
