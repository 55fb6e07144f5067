#include <windows.h>

#include <algorithm>
#include <bit>
#include <limits>

#include "platform/platform.h"

namespace zel::platform {

namespace {

// Wide names, full paths and final paths: as long as the system takes a path.
constexpr std::size_t path_capacity = 32768;
// One WriteFile or WriteConsoleW at a time moves at most this much; some consoles refuse more.
constexpr DWORD write_piece_size = 32 * 1024;
constexpr std::size_t console_piece_size = 4096;
// The file index, and a position to read from, come as two 32-bit halves.
constexpr unsigned index_high_shift = 32;

// A HANDLE is a pointer-sized value that the system gives and takes back; Handle keeps its bits.
HANDLE system_handle(Handle handle) {
  return std::bit_cast<HANDLE>(handle.value);
}

Handle handle_of(HANDLE handle) {
  return Handle{std::bit_cast<std::intptr_t>(handle)};
}

// The error of the last call here that failed, for last_failure_reason: the system's own
// last error is cleared by calls that succeed after it, such as those the C++ runtime makes
// while an exception is thrown.
DWORD& kept_failure() {
  // A thread's own, as the system's is: threads that read and write fail apart.
  static thread_local DWORD error = ERROR_SUCCESS;
  return error;
}

bool failed_with(DWORD error) {
  kept_failure() = error;
  return false;
}

// The name as the system takes it: converted from the ANSI code page, with its terminating
// NUL. False when it cannot be one, such as a name with a lead byte that begins no character:
// a lenient conversion would drop the byte or swallow the next one and open another file.
bool wide_name(std::string_view name, wchar_t* wide) {
  if (name.size() > longest_name) return failed_with(ERROR_FILENAME_EXCED_RANGE);
  if (name.empty() || name.find('\0') != std::string_view::npos) {
    return failed_with(ERROR_INVALID_NAME);
  }
  const int length =
      MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.data(), static_cast<int>(name.size()),
                          wide, static_cast<int>(path_capacity - 1));
  if (length <= 0) return failed_with(GetLastError());
  wide[length] = L'\0';
  return true;
}

bool is_console(HANDLE handle) {
  DWORD mode;
  return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != 0;
}

WriteOutcome outcome_of_error(DWORD error) {
  kept_failure() = error;
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return WriteOutcome::device_full;
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
    case ERROR_BROKEN_PIPE:
      // There is no signal to end the run quietly: the write fails like any other.
      return WriteOutcome::reader_gone;
    default:
      return WriteOutcome::refused;
  }
}

// A console shows characters, not bytes: the tool's bytes are text in the ANSI code page (the
// names in a report came in on the command line in it), so they are shown as that text
// rather than read in the console's own code page.
WriteOutcome write_to_console(HANDLE console, std::span<const char> bytes) {
  while (!bytes.empty()) {
    std::size_t piece = std::min(bytes.size(), console_piece_size);
    if (piece < bytes.size()) {
      // Never part a two-byte character between two pieces.
      std::size_t at = 0;
      while (at < piece) {
        at += IsDBCSLeadByte(static_cast<BYTE>(bytes[at])) ? 2U : 1U;
      }
      if (at > piece) --piece;
    }
    wchar_t wide[console_piece_size];
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(piece), wide,
                                           static_cast<int>(console_piece_size));
    if (length == 0) return outcome_of_error(GetLastError());
    for (int written = 0; written < length;) {
      DWORD count = 0;
      if (!WriteConsoleW(console, wide + written, static_cast<DWORD>(length - written), &count,
                         nullptr)) {
        return outcome_of_error(GetLastError());
      }
      if (count == 0) return outcome_of_error(ERROR_DISK_FULL);
      written += static_cast<int>(count);
    }
    bytes = bytes.subspan(piece);
  }
  return WriteOutcome::written;
}

// Volume serial number and file index: the same for every name and link of one file.
FileIdentity identity_of(const BY_HANDLE_FILE_INFORMATION& information) {
  return {information.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(information.nFileIndexHigh) << index_high_shift) |
              information.nFileIndexLow,
          true};
}

bool is_double_byte_lead(unsigned char byte) {
  return IsDBCSLeadByte(byte) != 0;
}

// The full path of a name, for comparing names where the system gives no identity.
bool full_wide_path(std::string_view name, wchar_t* full) {
  wchar_t wide[path_capacity];
  if (!wide_name(name, wide)) return false;
  const DWORD length = GetFullPathNameW(wide, static_cast<DWORD>(path_capacity), full, nullptr);
  return length > 0 && length < path_capacity;
}

// The path the system gives for what a handle leads to, whoever opened it: for a handle whose
// identity cannot be read, as a handle opened without the right to read attributes may be.
bool final_path(HANDLE handle, wchar_t* path) {
  // With a drive letter where the volume has one (and for devices, which wine names only so),
  // else by the volume's own name; a file gets the same form whichever handle asks.
  const auto given = [&](DWORD volume_name) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle, path, static_cast<DWORD>(path_capacity),
                                  static_cast<DWORD>(FILE_NAME_NORMALIZED) | volume_name);
    return length > 0 && length < path_capacity;
  };
  return given(VOLUME_NAME_DOS) || given(VOLUME_NAME_NT);
}

}  // namespace

std::optional<WholeCommandLine> whole_command_line() {
  return WholeCommandLine{GetCommandLineA(), is_double_byte_lead};
}

// A handle the process was started without is NULL or INVALID_HANDLE_VALUE: it is used as it
// is, so reads and writes on it fail and are handled like any other failure.
Handle standard_input() {
  return handle_of(GetStdHandle(STD_INPUT_HANDLE));
}
Handle standard_output() {
  return handle_of(GetStdHandle(STD_OUTPUT_HANDLE));
}
Handle standard_error() {
  return handle_of(GetStdHandle(STD_ERROR_HANDLE));
}

bool open_for_reading(std::string_view name, OpenedFile& file) {
  wchar_t path[path_capacity];
  if (!wide_name(name, path)) return false;
  // Others may go on reading, writing or even deleting it: this run only reads.
  HANDLE opened =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return failed_with(GetLastError());

  file.handle = handle_of(opened);
  file.identity = {};
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileInformationByHandle(opened, &information)) {
    // A directory already fails to open here, but as "access denied", like a file that may
    // not be read; a way of opening that lets one through must not pass it on.
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      CloseHandle(opened);
      return failed_with(ERROR_ACCESS_DENIED);
    }
    file.identity = identity_of(information);
  }
  return true;
}

NameKind kind_of_name(std::string_view name) {
  wchar_t path[path_capacity];
  if (wide_name(name, path)) {
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? NameKind::folder : NameKind::other;
    }
    kept_failure() = GetLastError();
  }
  // The C library's stat reads all of these as a name that leads nowhere.
  switch (kept_failure()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return NameKind::missing;
    default:
      return NameKind::other;
  }
}

bool make_folder(std::string_view name) {
  wchar_t path[path_capacity];
  if (!wide_name(name, path)) return false;
  if (CreateDirectoryW(path, nullptr)) return true;
  const DWORD error = GetLastError();
  if (error != ERROR_ALREADY_EXISTS) return failed_with(error);
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return true;
  }
  return failed_with(ERROR_DIRECTORY);
}

bool open_for_writing(std::string_view name, OpenedFile& file) {
  wchar_t path[path_capacity];
  if (!wide_name(name, path)) return false;
  // Reading attributes too, for the identity that tells it from the files being read.
  HANDLE opened = CreateFileW(path, GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return failed_with(GetLastError());
  file.handle = handle_of(opened);
  file.identity = {};
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileInformationByHandle(opened, &information)) file.identity = identity_of(information);
  return true;
}

bool empty_file(Handle handle) {
  HANDLE system = system_handle(handle);
  if (GetFileType(system) != FILE_TYPE_DISK) return true;
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(system, start, nullptr, FILE_BEGIN) || !SetEndOfFile(system)) {
    return failed_with(GetLastError());
  }
  return true;
}

void close_file(Handle handle) {
  HANDLE system = system_handle(handle);
  if (system != INVALID_HANDLE_VALUE && system != nullptr) CloseHandle(system);
}

bool same_file(const OpenedFile& first, std::string_view first_name, const OpenedFile& second,
               std::string_view second_name) {
  if (first.identity.known && second.identity.known) return first.identity == second.identity;
  static wchar_t first_path[path_capacity];
  static wchar_t second_path[path_capacity];
  // Devices such as NUL have no file index, nor may a handle someone else opened show its
  // own: the paths the system gives for the handles say it, in any letter case.
  if (final_path(system_handle(first.handle), first_path) &&
      final_path(system_handle(second.handle), second_path)) {
    return CompareStringOrdinal(first_path, -1, second_path, -1, TRUE) == CSTR_EQUAL;
  }
  // Else the full names; an empty one (a handle the tool was given) matches none.
  if (!full_wide_path(first_name, first_path) || !full_wide_path(second_name, second_path)) {
    return false;
  }
  return CompareStringOrdinal(first_path, -1, second_path, -1, TRUE) == CSTR_EQUAL;
}

bool describe_handle(Handle handle, HandleFacts& facts) {
  HANDLE system = system_handle(handle);
  const DWORD type = GetFileType(system);
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return failed_with(GetLastError());
  facts.kind = type == FILE_TYPE_DISK   ? FileKind::regular
               : type == FILE_TYPE_PIPE ? FileKind::pipe
                                        : FileKind::other;
  facts.identity = {};
  // A pipe may have none, nor a handle opened without the right to read attributes; then
  // same_file asks for the handle's path.
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileInformationByHandle(system, &information)) facts.identity = identity_of(information);
  return true;
}

ReadResult read_bytes(Handle handle, std::span<char> bytes) {
  DWORD count = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
  if (ReadFile(system_handle(handle), bytes.data(), wanted, &count, nullptr)) {
    return {count, true};
  }
  const DWORD error = GetLastError();
  switch (error) {
    case ERROR_BROKEN_PIPE:  // the writing end of a pipe has closed: its end
    case ERROR_HANDLE_EOF:
      return {0, true};
    default:
      kept_failure() = error;
      return {0, false};
  }
}

bool seek_to(Handle handle, std::uint64_t offset) {
  // The system leaves a seek on a pipe or a device undefined rather than failing it.
  HANDLE system = system_handle(handle);
  if (GetFileType(system) != FILE_TYPE_DISK ||
      offset > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max())) {
    return false;
  }
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(offset);
  if (SetFilePointerEx(system, position, nullptr, FILE_BEGIN)) return true;
  kept_failure() = GetLastError();
  return false;
}

std::optional<std::uint64_t> read_position(Handle handle) {
  HANDLE system = system_handle(handle);
  LARGE_INTEGER position{};
  if (GetFileType(system) != FILE_TYPE_DISK ||
      !SetFilePointerEx(system, LARGE_INTEGER{}, &position, FILE_CURRENT)) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(position.QuadPart);
}

ReadResult read_bytes_at(Handle handle, std::uint64_t position, std::span<char> bytes) {
  // The system's structure holds the position in a union, beside a pointer that is not used.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(position);  // NOLINT(cppcoreguidelines-pro-type-union-access)
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access)
  at.OffsetHigh = static_cast<DWORD>(position >> index_high_shift);
  DWORD count = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
  if (ReadFile(system_handle(handle), bytes.data(), wanted, &count, &at)) return {count, true};
  const DWORD error = GetLastError();
  if (error == ERROR_HANDLE_EOF) return {0, true};
  kept_failure() = error;
  return {0, false};
}

WriteOutcome write_all(Handle handle, std::span<const char> bytes) {
  HANDLE system = system_handle(handle);
  if (is_console(system)) return write_to_console(system, bytes);
  while (!bytes.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), write_piece_size));
    DWORD count = 0;
    if (!WriteFile(system, bytes.data(), piece, &count, nullptr)) {
      return outcome_of_error(GetLastError());
    }
    // A write that stores nothing without an error can only mean there is no room.
    if (count == 0) return outcome_of_error(ERROR_DISK_FULL);
    bytes = bytes.subspan(count);
  }
  return WriteOutcome::written;
}

bool is_terminal(Handle handle) {
  return is_console(system_handle(handle));
}

unsigned processor_count() {
  return std::max(1U, static_cast<unsigned>(GetActiveProcessorCount(ALL_PROCESSOR_GROUPS)));
}

bool is_pipe(Handle handle) {
  return GetFileType(system_handle(handle)) == FILE_TYPE_PIPE;
}

void set_up_process() {
  // A drive without its medium makes the open fail instead of asking in a window.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

bool create_empty_file(std::string_view name, Handle& handle) {
  wchar_t path[path_capacity];
  if (!wide_name(name, path)) return false;
  HANDLE created =
      CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (created == INVALID_HANDLE_VALUE) return failed_with(GetLastError());
  handle = handle_of(created);
  return true;
}

}  // namespace zel::platform

namespace zel::platform {

FailureCause last_failure() {
  return {static_cast<std::int64_t>(kept_failure())};
}

void restore_failure(FailureCause cause) {
  kept_failure() = static_cast<DWORD>(cause.code);
}

std::string_view last_failure_reason() {
  // One buffer for the process, as messages are written on one thread; the text is the system's
  // own, without the line end and full stop it comes with.
  constexpr std::size_t room = 512;  // more than any system message takes
  static char text[room];
  const DWORD error = kept_failure();
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                        text[length - 1] == '.' || text[length - 1] == ' ')) {
    --length;
  }
  if (length == 0) return "the system gave no reason";
  return {text, length};
}

}  // namespace zel::platform
