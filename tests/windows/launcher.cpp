// zel_launcher.exe [--without stdin|stdout|stderr]... [--append-stdout FILE] LINE-FILE PROGRAM
//
// Starts PROGRAM with the exact command line held in LINE-FILE, byte for byte, and exits with
// its exit status. wine rebuilds a command line from Linux arguments by the C runtime's quoting
// rules and re-encodes bytes above 0x7F, so a case that needs an exact line comes through here.
// A standard handle named with --without is handed over as none at all, which cannot be had
// from Linux: wine's own files take a closed descriptor's number. With --append-stdout the
// program's standard output is FILE, opened here to append to it: a handle Windows made, of
// which wine tells what a program may ask, unlike one inherited from a Linux descriptor.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr DWORD launch_failed = 125;

int usage() {
  std::fputs(
      "usage: zel_launcher [--without stdin|stdout|stderr]... [--append-stdout FILE] LINE-FILE "
      "PROGRAM\n",
      stderr);
  return static_cast<int>(launch_failed);
}

}  // namespace

int main(int argc, char** argv) {
  bool without[3] = {false, false, false};
  const char* appended = nullptr;
  int at = 1;
  for (; at + 1 < argc && std::strncmp(argv[at], "--", 2) == 0; at += 2) {
    if (std::strcmp(argv[at], "--append-stdout") == 0) {
      appended = argv[at + 1];
      continue;
    }
    if (std::strcmp(argv[at], "--without") != 0) return usage();
    const std::string which = argv[at + 1];
    if (which == "stdin") {
      without[0] = true;
    } else if (which == "stdout") {
      without[1] = true;
    } else if (which == "stderr") {
      without[2] = true;
    } else {
      return usage();
    }
  }
  if (argc - at != 2) return usage();

  std::ifstream line_file(argv[at], std::ios::binary);
  std::string line{std::istreambuf_iterator<char>(line_file), std::istreambuf_iterator<char>()};
  if (!line_file) {
    std::fprintf(stderr, "zel_launcher: cannot read %s\n", argv[at]);
    return static_cast<int>(launch_failed);
  }

  const DWORD standard[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  HANDLE handles[3];
  for (int i = 0; i < 3; ++i) handles[i] = without[i] ? nullptr : GetStdHandle(standard[i]);
  if (appended != nullptr) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    handles[1] = CreateFileA(appended, FILE_APPEND_DATA | SYNCHRONIZE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handles[1] == INVALID_HANDLE_VALUE) {
      std::fprintf(stderr, "zel_launcher: cannot open %s to append: error %lu\n", appended,
                   GetLastError());
      return static_cast<int>(launch_failed);
    }
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = handles[0];
  startup.hStdOutput = handles[1];
  startup.hStdError = handles[2];
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(argv[at + 1], line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "zel_launcher: cannot start %s: error %lu\n", argv[at + 1],
                 GetLastError());
    return static_cast<int>(launch_failed);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = launch_failed;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
