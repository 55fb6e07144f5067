// The script as the record transformer takes it, and the one way to get it from a file.
#pragma once

#include <span>

#include "script/entry_table.h"
#include "script/script_loader.h"

namespace zel {

struct InputFile;
struct ScriptSourceMap;

struct Separator {
  bool flag = false;  // a K directive gave one
  char character = ' ';
};

struct CompiledScript {
  EntryTable entry_table;
  Separator separator;
};

// Blanks the table and the script text, loads the script file into the text and compiles it.
// A stop in the script, or a failed read, is thrown. A source map, when given, is filled on
// the way (it must start as a fresh one).
void compile_script_file(InputFile& script_file, std::span<char> line_buffer,
                         std::span<char, script_text_size> script_text, CompiledScript& script,
                         ScriptSourceMap* source_map = nullptr);

}  // namespace zel
