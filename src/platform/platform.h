// The operating system as the tool sees it. Everything that touches the system goes through
// these few calls; each system has one source file beside this header that gives them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zel::platform {

// An open file, as the system numbers it. Only the platform's own file looks inside.
struct Handle {
  std::intptr_t value = -1;
  bool operator==(const Handle&) const = default;
};
inline constexpr Handle no_handle{};

// The command line as one string, where the system hands it over so rather than as split
// arguments: the command name first, in the code page whose lead bytes the test tells.
struct WholeCommandLine {
  std::string_view text;
  bool (*is_lead_byte)(unsigned char byte);
};
std::optional<WholeCommandLine> whole_command_line();

// Functions rather than constants, as each system finds its standard handles in its own way.
Handle standard_input();
Handle standard_output();
Handle standard_error();

// The standard streams a program runs with: the process's own, or files in their place where a
// whole run is called in-process (tests, the page).
struct StandardStreams {
  Handle input = standard_input();
  Handle output = standard_output();
  Handle error = standard_error();
};

// What tells files apart whatever name or link led to them, as far as the system says.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;  // within the volume
  bool known = false;      // false: the system gave none, and only the names can tell
  bool operator==(const FileIdentity&) const = default;
};

struct OpenedFile {
  Handle handle;
  FileIdentity identity;
};

// The longest file name, in bytes, that the tool hands to the system; a longer one is refused
// rather than cut, since a cut name could open another file.
inline constexpr std::size_t longest_name = 4095;

// Opens an existing file for reading only; never creates one. Fails for a directory, for a
// name the system cannot take and for anything that does not exist.
bool open_for_reading(std::string_view name, OpenedFile& file);
void close_file(Handle handle);

// What a name leads to, for telling why it could not be opened, as the C library's stat tells
// it: a name the system cannot take at all is missing where stat would find nothing by it.
enum class NameKind {
  missing,  // nothing has this name, or a folder on its way is not one
  folder,
  other,  // a file, a device, or what the system would not tell
};
NameKind kind_of_name(std::string_view name);

// Makes the folder, or finds it made already; fails where the name is anything else.
bool make_folder(std::string_view name);

// Opens a file for writing, made where there is none, its bytes left as they are until
// empty_file: so the caller can first tell whether it is a file it must not harm.
bool open_for_writing(std::string_view name, OpenedFile& file);
bool empty_file(Handle handle);

// Whether two open files are one, each with the name it was opened by. A handle the tool was
// given rather than opened, such as standard output, has no name: an empty one matches none.
bool same_file(const OpenedFile& first, std::string_view first_name, const OpenedFile& second,
               std::string_view second_name);

// What an open handle leads to, as far as the tool needs to tell: output written to a regular
// file or a pipe can come back as input, output to a device (a terminal, the null device)
// cannot.
enum class FileKind {
  regular,  // a file on a disk
  pipe,     // a pipe, named or not
  other,    // a terminal, another device, anything else
};
struct HandleFacts {
  FileIdentity identity;  // as open_for_reading gives it for the same file
  FileKind kind = FileKind::other;
};
// The facts of a handle the tool was given, such as standard output. False when the system
// tells nothing of it, for example for a closed handle.
bool describe_handle(Handle handle, HandleFacts& facts);

struct ReadResult {
  std::size_t count = 0;  // 0 with ok set means end of file
  bool ok = true;
};
// Reads up to bytes.size() bytes, waiting for them on a handle the caller left non-blocking;
// an interrupted read is retried.
ReadResult read_bytes(Handle handle, std::span<char> bytes);

// Moves where the next read of a regular file begins to offset bytes from its start; false
// where the handle cannot seek, such as a pipe's. An offset past the end reads as the end.
bool seek_to(Handle handle, std::uint64_t offset);

// Of a file on a disk, for threads that read its parts side by side: where the next read_bytes
// begins, none for a handle without one (a pipe); and a read of up to bytes.size() bytes from
// a position, which may move it.
std::optional<std::uint64_t> read_position(Handle handle);
ReadResult read_bytes_at(Handle handle, std::uint64_t position, std::span<char> bytes);

enum class WriteOutcome {
  written,
  device_full,
  reader_gone,  // a pipe whose reading end is closed
  refused,      // any other failure
};
// Writes every byte, resuming partial and interrupted writes, or says why it could not.
WriteOutcome write_all(Handle handle, std::span<const char> bytes);

bool is_terminal(Handle handle);
// A pipe or a socket: its reader takes the bytes as they come, in the system's own blocks.
bool is_pipe(Handle handle);

// Whether the build runs threads: the page's WebAssembly build does not, and leaves their code
// out.
#ifdef __EMSCRIPTEN__
inline constexpr bool has_threads = false;
#else
inline constexpr bool has_threads = true;
#endif

// The processors the process may run on, at least 1; 1 where the build has no threads.
unsigned processor_count();

// Once, before anything else: puts the process in the state the tool relies on, such as a
// stand-in for a standard handle it was started without, so that writes to it fail, and a
// write past a file size limit that fails rather than ending the process unreported.
void set_up_process();

// Why the last call above that failed did fail, in the system's words, for a message to the
// user; valid until the next call.
std::string_view last_failure_reason();

// The cause of the last call above that failed on this thread, for a message written on
// another: restored there, last_failure_reason tells it.
struct FailureCause {
  std::int64_t code = 0;
};
FailureCause last_failure();
void restore_failure(FailureCause cause);

// For the tests and the in-memory runs of the WebAssembly entry, never for the tool itself:
// an empty file made for writing, replacing one of that name.
bool create_empty_file(std::string_view name, Handle& handle);

}  // namespace zel::platform
