// Small pieces the fuzz targets share: files for the tool to read, and a loud end for a broken
// invariant, which the fuzzer reports as a crash together with the input.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

// What the fuzzer, or the plain replay driver, calls; the second only where a target has it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace zel_fuzz {

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "broken invariant: %s\n", what);
  std::abort();
}

inline void require(bool holds, const char* what) {
  if (!holds) fail(what);
}

inline void write_whole(int handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(handle, bytes.data(), bytes.size());
    require(count > 0, "writing a fuzz file");
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

// A file in memory holding bytes, its offset at the start, ready to be read.
inline int memory_file(std::string_view bytes) {
  const int handle = ::memfd_create("zel-fuzz", MFD_CLOEXEC);
  require(handle >= 0, "memfd_create");
  write_whole(handle, bytes);
  require(::lseek(handle, 0, SEEK_SET) == 0, "rewinding a memory file");
  return handle;
}

inline int open_device(const char* path, int flags) {
  const int handle = ::open(path, flags | O_CLOEXEC);
  require(handle >= 0, path);
  return handle;
}

// One thread kept for the whole fuzzing process that runs one job at a time beside the input:
// starting a thread for every input would cost more than the run itself.
class BackgroundJob {
 public:
  // The thread is left to the end of the process, so the object is never destroyed.
  static BackgroundJob& instance() {
    static BackgroundJob* const job = new BackgroundJob;
    return *job;
  }

  void start(std::function<void()> work) {
    const std::lock_guard lock(mutex_);
    work_ = std::move(work);
    busy_ = true;
    changed_.notify_all();
  }

  void wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
  }

 private:
  BackgroundJob() {
    std::thread([this] { serve(); }).detach();
  }

  [[noreturn]] void serve() {
    for (;;) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return busy_; });
      std::function<void()> work = std::move(work_);
      lock.unlock();
      work();
      work = nullptr;
      lock.lock();
      busy_ = false;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> work_;
  bool busy_ = false;
};

}  // namespace zel_fuzz
