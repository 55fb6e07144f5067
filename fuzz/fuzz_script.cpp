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
#include "run/run_end.h"
#include "run/run_state.h"
#include "run/script_loader.h"
#include "script/entry_table.h"
#include "script/script_parser.h"
#include "text/fixed_text.h"
#include "text/line_input.h"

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

bool all_blanks(const zel::ScriptEntry& entry) {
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
  run->output.handle = output;
  run->standard_error = output;
  zel::clear_entry_table(run->entry_table);
  zel::fill_blanks(run->text_buffer);
  zel::platform::OpenedFile opened;
  opened.handle = script;
  zel::attach_input(run->script_file, opened, "script");

  bool stopped = false;
  std::int32_t count = 0;
  try {
    zel::load_script(*run);
    count = zel::compile_script(*run);
  } catch (const zel::RunEnd& end) {
    // Nothing here can fail to read or write, so only a stop message ends it.
    require(end.exit_status == zel::stop_status, "only a stop ends a script");
    stopped = true;
  }
  ::close(script);
  const std::string written = written_to(output);
  ::close(output);
  if (stopped) {
    const std::string missing_quote = std::string(zel::missing_quote_message) + "\r\n";
    const std::string script_error = std::string(zel::script_error_message) + "\r\n";
    require(written == missing_quote || written == script_error, "the stop message alone");
    return 0;
  }
  require(written.empty() && run->output.used == 0, "nothing written for a script that loads");

  const zel::EntryTable& table = run->entry_table;
  require(count >= 0 && count <= static_cast<std::int32_t>(zel::entry_table_size),
          "entry count within 0..200");
  require(count == table.count, "the count returned is the table's");
  const auto used = static_cast<std::size_t>(count);
  for (std::size_t i = used; i < zel::entry_table_size; ++i) {
    require(all_blanks(table.entries[i]), "entries past the count stay blank");
  }
  return 0;
}
