/*
 * Runs the stages in the order their data needs, text, then table, then decoded entries, after
 * resetting what an earlier script left in the same CompiledScript.
 */
#include "script/compiled_script.h"

#include "script/script_parser.h"
#include "text/fixed_text.h"

namespace zel::script {

void compile_script_file(InputFile& script_file, std::span<char> line_buffer,
                         std::span<char, script_text_size> script_text, CompiledScript& script,
                         ScriptSourceMap* source_map) {
  script.separator = Separator{};
  script.entry_count = 0;
  clear_entry_table(script.entry_table);
  fill_blanks(script_text);
  load_script(script_file, line_buffer, script_text, script.separator, source_map);
  compile_script(as_text(script_text), script.entry_table, source_map);
  const EntryTable& table = script.entry_table;
  for (std::size_t i = 0; i < static_cast<std::size_t>(table.count); ++i) {
    script.entries[i] = decode_entry(table.entries[i]);
  }
  // Set last, so a stop thrown while loading or compiling leaves the count at 0 and script_entries
  // gives an empty span.
  script.entry_count = static_cast<std::size_t>(table.count);
}

}  // namespace zel::script
