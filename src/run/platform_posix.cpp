#include "run/platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::platform {

namespace {

// A name longer than this cannot be opened on Linux anyway.
constexpr std::size_t path_capacity = 4096;

}  // namespace

bool open_for_reading(std::string_view name, OpenedFile& file) {
  if (name.empty() || name.size() >= path_capacity) return false;
  if (name.find('\0') != std::string_view::npos) return false;
  char path[path_capacity];
  std::memcpy(path, name.data(), name.size());
  path[name.size()] = '\0';

  int handle;
  do {
    handle = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return false;

  struct stat status;
  if (::fstat(handle, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(handle);
    return false;
  }
  file.handle = handle;
  file.identity = {static_cast<std::uint64_t>(status.st_dev),
                   static_cast<std::uint64_t>(status.st_ino)};
  return true;
}

void close_file(Handle handle) {
  if (handle >= 0) ::close(handle);
}

ReadResult read_bytes(Handle handle, std::span<char> bytes) {
  for (;;) {
    const ssize_t count = ::read(handle, bytes.data(), bytes.size());
    if (count >= 0) return {static_cast<std::size_t>(count), true};
    if (errno != EINTR) return {0, false};
  }
}

WriteOutcome write_all(Handle handle, std::span<const char> bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(handle, bytes.data(), bytes.size());
    if (count > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A non-blocking output left to us by the caller: wait until it takes more.
      pollfd ready{handle, POLLOUT, 0};
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
    }
    // A write that stores nothing without an error can only mean there is no room.
    if (count == 0) return WriteOutcome::device_full;
    switch (errno) {
      case ENOSPC:
      case EDQUOT:
      case EFBIG:
        return WriteOutcome::device_full;
      default:
        return WriteOutcome::refused;
    }
  }
  return WriteOutcome::written;
}

bool is_terminal(Handle handle) {
  return ::isatty(handle) == 1;
}

void guard_standard_handles() {
  for (const Handle handle : {standard_input, standard_output, standard_error}) {
    if (::fcntl(handle, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken, which is this one, as the lower ones are open.
    const int stand_in = ::open("/dev/null", O_RDONLY);
    if (stand_in != handle && stand_in >= 0) ::close(stand_in);
  }
}

void exit_process(int status) {
  std::exit(status);
}

}  // namespace zel::platform
