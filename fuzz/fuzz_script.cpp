// The script loader and compiler alone, on the input as the script file. They write nothing
// but a stop message, and a script that is not stopped leaves a table the record transformer
// can trust.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "io/early_end.h"
#include "io/line_input.h"
#include "io/stop_messages.h"
#include "script/compiled_script.h"
#include "script/entry_table.h"
#include "text/fixed_text.h"
#include "zel/run_state.h"

namespace {

using zel_fuzz::require;

std::string written_to(int handle) {
  std::string bytes;
  std::array<char, 256> chunk;
  require(::lseek(handle, 0, SEEK_SET) == 0, "rewinding the output");
  for (ssize_t count; (count = ::read(handle, chunk.data(), chunk.size())) > 0;) {
    bytes.append(chunk.data(), static_cast<std::size_t>(count));
  }
  return bytes;
}

bool all_blanks(const zel::script::ScriptEntry& entry) {
  return std::all_of(entry.begin(), entry.end(), [](char c) { return c == zel::blank; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int script = zel_fuzz::memory_file({reinterpret_cast<const char*>(data), size});
  const int output = zel_fuzz::memory_file({});

  // A fresh Run for every input, in storage kept for the whole process: a heap block this large
  // would be mapped and unmapped every time.
  alignas(zel::Run) static std::array<unsigned char, sizeof(zel::Run)> storage;
  const std::unique_ptr<zel::Run, void (*)(zel::Run*)> run(new (storage.data()) zel::Run(),
                                                           [](zel::Run* r) { r->~Run(); });
  run->output.stream.handle = zel::platform::Handle{output};
  run->standard_error = zel::platform::Handle{output};
  zel::platform::OpenedFile opened;
  opened.handle = zel::platform::Handle{script};
  zel::attach_input(run->script_file, opened, "script");

  try {
    zel::script::compile_script_file(run->script_file, run->script_line, run->script_text,
                                     run->script);
  } catch (const zel::Stop& stop) {
    // Nothing here can fail to read, so only a stop ends it, with one of its two messages.
    require(stop.message == zel::missing_quote_message || stop.message == zel::script_error_message,
            "a script's own stop message");
    ::close(script);
    ::close(output);
    return 0;
  }
  ::close(script);
  const std::string written = written_to(output);
  ::close(output);
  require(written.empty() && run->output.stream.used == 0,
          "nothing written for a script that loads");

  const zel::script::EntryTable& table = run->script.entry_table;
  require(
      table.count >= 0 && table.count <= static_cast<std::int32_t>(zel::script::entry_table_size),
      "entry count within 0..200");
  const auto used = static_cast<std::size_t>(table.count);
  for (std::size_t i = used; i < zel::script::entry_table_size; ++i) {
    require(all_blanks(table.entries[i]), "entries past the count stay blank");
  }
  return 0;
}
