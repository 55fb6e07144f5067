#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::platform {

namespace {

// Room for the longest name and its terminating NUL; Linux takes no longer path anyway.
constexpr std::size_t path_capacity = longest_name + 1;

// What the user's file mode creation mask leaves of these is what a folder or file gets.
constexpr mode_t folder_mode = S_IRWXU | S_IRWXG | S_IRWXO;
constexpr mode_t file_mode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

int descriptor(Handle handle) {
  return static_cast<int>(handle.value);
}

Handle handle_of(int descriptor) {
  return Handle{descriptor};
}

// The name as the system takes it, with its terminating NUL; false when it cannot be one.
bool system_name(std::string_view name, char (&path)[path_capacity]) {
  if (name.empty() || name.find('\0') != std::string_view::npos) {
    errno = ENOENT;
    return false;
  }
  if (name.size() >= path_capacity) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(path, name.data(), name.size());
  path[name.size()] = '\0';
  return true;
}

FileIdentity identity_of(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
          true};
}

// A non-blocking handle left to us by the caller has nothing for us yet: wait until it has.
// False when waiting cannot be done.
bool wait_for(Handle handle, short event) {
  pollfd ready{descriptor(handle), event, 0};
  return ::poll(&ready, 1, -1) >= 0 || errno == EINTR;
}

}  // namespace

std::optional<WholeCommandLine> whole_command_line() {
  return std::nullopt;  // the arguments come split, in main's argv
}

Handle standard_input() {
  return handle_of(STDIN_FILENO);
}
Handle standard_output() {
  return handle_of(STDOUT_FILENO);
}
Handle standard_error() {
  return handle_of(STDERR_FILENO);
}

bool open_for_reading(std::string_view name, OpenedFile& file) {
  char path[path_capacity];
  if (!system_name(name, path)) return false;

  int opened;
  do {
    opened = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (opened < 0 && errno == EINTR);
  if (opened < 0) return false;

  struct stat status;
  if (::fstat(opened, &status) != 0 || S_ISDIR(status.st_mode)) {
    const int reason = S_ISDIR(status.st_mode) ? EISDIR : errno;
    ::close(opened);
    errno = reason;
    return false;
  }
  file.handle = handle_of(opened);
  file.identity = identity_of(status);
  return true;
}

NameKind kind_of_name(std::string_view name) {
  char path[path_capacity];
  if (!system_name(name, path)) return errno == ENOENT ? NameKind::missing : NameKind::other;
  struct stat status;
  if (::stat(path, &status) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? NameKind::missing : NameKind::other;
  }
  return S_ISDIR(status.st_mode) ? NameKind::folder : NameKind::other;
}

bool make_folder(std::string_view name) {
  char path[path_capacity];
  if (!system_name(name, path)) return false;
  if (::mkdir(path, folder_mode) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat status;
  if (::stat(path, &status) != 0) return false;
  if (S_ISDIR(status.st_mode)) return true;
  errno = ENOTDIR;
  return false;
}

bool open_for_writing(std::string_view name, OpenedFile& file) {
  char path[path_capacity];
  if (!system_name(name, path)) return false;
  int opened;
  do {
    opened = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, file_mode);
  } while (opened < 0 && errno == EINTR);
  if (opened < 0) return false;
  struct stat status;
  if (::fstat(opened, &status) != 0) {
    const int reason = errno;
    ::close(opened);
    errno = reason;
    return false;
  }
  file.handle = handle_of(opened);
  file.identity = identity_of(status);
  return true;
}

bool empty_file(Handle handle) {
  struct stat status;
  if (::fstat(descriptor(handle), &status) != 0) return false;
  // A device or a pipe has nothing to cut.
  if (!S_ISREG(status.st_mode)) return true;
  int result;
  do {
    result = ::ftruncate(descriptor(handle), 0);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

void close_file(Handle handle) {
  if (descriptor(handle) >= 0) ::close(descriptor(handle));
}

bool same_file(const OpenedFile& first, std::string_view /*first_name*/, const OpenedFile& second,
               std::string_view /*second_name*/) {
  // Device and inode are always known here, and say it whatever the names.
  return first.identity == second.identity;
}

bool describe_handle(Handle handle, HandleFacts& facts) {
  struct stat status;
  if (::fstat(descriptor(handle), &status) != 0) return false;
  facts.identity = identity_of(status);
  facts.kind = S_ISREG(status.st_mode)    ? FileKind::regular
               : S_ISFIFO(status.st_mode) ? FileKind::pipe
                                          : FileKind::other;
  return true;
}

ReadResult read_bytes(Handle handle, std::span<char> bytes) {
  for (;;) {
    const ssize_t count = ::read(descriptor(handle), bytes.data(), bytes.size());
    if (count >= 0) return {static_cast<std::size_t>(count), true};
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_for(handle, POLLIN)) continue;
    return {0, false};
  }
}

bool seek_to(Handle handle, std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
  return ::lseek(descriptor(handle), static_cast<off_t>(offset), SEEK_SET) != -1;
}

std::optional<std::uint64_t> read_position(Handle handle) {
  const off_t position = ::lseek(descriptor(handle), 0, SEEK_CUR);
  if (position < 0) return std::nullopt;
  return static_cast<std::uint64_t>(position);
}

ReadResult read_bytes_at(Handle handle, std::uint64_t position, std::span<char> bytes) {
  for (;;) {
    const ssize_t count =
        ::pread(descriptor(handle), bytes.data(), bytes.size(), static_cast<off_t>(position));
    if (count >= 0) return {static_cast<std::size_t>(count), true};
    if (errno == EINTR) continue;
    return {0, false};
  }
}

WriteOutcome write_all(Handle handle, std::span<const char> bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(descriptor(handle), bytes.data(), bytes.size());
    if (count > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_for(handle, POLLOUT)) {
      continue;
    }
    // A write that stores nothing without an error can only mean there is no room.
    if (count == 0) return WriteOutcome::device_full;
    switch (errno) {
      case ENOSPC:
      case EDQUOT:
      case EFBIG:
        return WriteOutcome::device_full;
      case EPIPE:
        // Seen only where SIGPIPE is ignored; by default the signal has ended the process.
        return WriteOutcome::reader_gone;
      default:
        return WriteOutcome::refused;
    }
  }
  return WriteOutcome::written;
}

bool is_terminal(Handle handle) {
  return ::isatty(descriptor(handle)) == 1;
}

unsigned processor_count() {
#ifdef __EMSCRIPTEN__
  return 1;  // the page's build runs on one thread
#elif defined(__linux__)
  // Those the process is bound to (taskset), which may be fewer than the machine has.
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  }
  return std::max(1U, std::thread::hardware_concurrency());
#else
  return std::max(1U, std::thread::hardware_concurrency());
#endif
}

bool is_pipe(Handle handle) {
  struct stat status {};
  if (::fstat(descriptor(handle), &status) != 0) return false;
  return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

void set_up_process() {
  // Past a file size limit a write then fails with EFBIG, which is reported; by default the
  // signal would end the process silently in the middle of a line. It cannot fail for this
  // signal and these arguments.
  (void)std::signal(SIGXFSZ, SIG_IGN);
  for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(standard, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken, which is this one, as the lower ones are open. Read
    // only, so writes to it fail and are reported, and no file the tool opens takes it.
    const int stand_in = ::open("/dev/null", O_RDONLY);
    if (stand_in != standard && stand_in >= 0) ::close(stand_in);
  }
}

std::string_view last_failure_reason() {
  return std::strerror(errno);
}

FailureCause last_failure() {
  return {errno};
}

void restore_failure(FailureCause cause) {
  errno = static_cast<int>(cause.code);
}

bool create_empty_file(std::string_view name, Handle& handle) {
  char path[path_capacity];
  if (!system_name(name, path)) return false;
  const int created = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (created < 0) return false;
  handle = handle_of(created);
  return true;
}

}  // namespace zel::platform
