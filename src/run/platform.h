// The operating system as the tool sees it. Everything that touches the system goes through
// these few calls, so another platform is one more source file beside platform_posix.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zel::platform {

using Handle = int;
inline constexpr Handle no_handle = -1;
inline constexpr Handle standard_input = 0;
inline constexpr Handle standard_output = 1;
inline constexpr Handle standard_error = 2;

// What makes two names the same file, whatever path or link led to it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct OpenedFile {
  Handle handle = no_handle;
  FileIdentity identity;
};

// Opens an existing file for reading only; never creates one. Fails for a directory, for a
// name the system cannot take (too long, holding a NUL) and for anything that does not exist.
bool open_for_reading(std::string_view name, OpenedFile& file);
void close_file(Handle handle);

struct ReadResult {
  std::size_t count = 0;  // 0 with ok set means end of file
  bool ok = true;
};
// Reads up to bytes.size() bytes; an interrupted read is retried.
ReadResult read_bytes(Handle handle, std::span<char> bytes);

enum class WriteOutcome { written, device_full, refused };
// Writes every byte, resuming partial and interrupted writes, or says why it could not.
WriteOutcome write_all(Handle handle, std::span<const char> bytes);

bool is_terminal(Handle handle);

// A standard handle the tool was started without is held by a read-only stand-in, so no file
// the tool opens takes its number, writes to it fail as they should, and reads meet the end.
void guard_standard_handles();

[[noreturn]] void exit_process(int status);

}  // namespace zel::platform
