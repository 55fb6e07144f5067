// The script as the record plan takes it, and the one way to get it from a file.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "script/entry.h"
#include "script/entry_table.h"
#include "script/script_loader.h"

namespace zel {
struct InputFile;
}  // namespace zel

namespace zel::script {

struct ScriptSourceMap;

struct Separator {
  bool given = false;  // by a K directive
  char character = ' ';
};

struct CompiledScript {
  EntryTable entry_table;
  // The table's entries decoded, the first entry_count of them.
  std::array<Entry, entry_table_size> entries;
  std::size_t entry_count = 0;
  Separator separator;
};

inline std::span<const Entry> script_entries(const CompiledScript& script) {
  return std::span<const Entry>(script.entries).first(script.entry_count);
}

// Blanks the table and the script text, loads the script file into the text, compiles it and
// decodes its entries. A stop in the script, or a failed read, is thrown. A source map, when
// given, is filled on the way (it must start as a fresh one).
void compile_script_file(InputFile& script_file, std::span<char> line_buffer,
                         std::span<char, script_text_size> script_text, CompiledScript& script,
                         ScriptSourceMap* source_map = nullptr);

}  // namespace zel::script
