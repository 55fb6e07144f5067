#include "script/compiled_script.h"

#include "script/script_parser.h"
#include "text/fixed_text.h"

namespace zel {

void compile_script_file(InputFile& script_file, std::span<char> line_buffer,
                         std::span<char, script_text_size> script_text, CompiledScript& script,
                         ScriptSourceMap* source_map) {
  script.separator = Separator{};
  clear_entry_table(script.entry_table);
  fill_blanks(script_text);
  load_script(script_file, line_buffer, script_text, script.separator, source_map);
  compile_script(as_text(script_text), script.entry_table, source_map);
}

}  // namespace zel
