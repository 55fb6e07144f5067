// Compiles the script text into the entry table, in two passes: the first cuts the text into
// items and stores each whole in an entry, closing literals on the way; the second moves the
// numbers of every other item into its number fields, one character at a time from the right.
#pragma once

#include <string_view>

namespace zel {

struct EntryTable;
struct ScriptSourceMap;

// Fills the table and its count; the table must be blank. An unclosed literal or a 201st
// item throws a Stop. Given a source map, records the stretch of text of every item begun.
void compile_script(std::string_view script_text, EntryTable& table,
                    ScriptSourceMap* source_map = nullptr);

}  // namespace zel
