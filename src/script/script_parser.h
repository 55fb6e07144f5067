// Compiles the script text into the entry table, in two passes: the first cuts the text into
// items and stores each whole in an entry, closing literals on the way; the second moves the
// numbers of every other item into its number fields, one character at a time from the right.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "script/entry.h"

namespace zel::script {

struct EntryTable;
struct ScriptSourceMap;

// Fills the table and its count; the table must be blank. An unclosed literal or a 201st
// item throws a Stop. Given a source map, records the stretch of text of every item begun.
void compile_script(std::string_view script_text, EntryTable& table,
                    ScriptSourceMap* source_map = nullptr);

// What the parser makes of one item that is not a literal, standing alone in a script.
Entry compile_item(std::string_view item);

// The numbers of such an item as written: after a counter's or line break's first character,
// or on either side of a range's first colon, after the m that quotes it.
struct WrittenNumbers {
  std::array<std::string_view, 2> numbers;
  std::size_t count = 0;
};
WrittenNumbers written_numbers(std::string_view item);

}  // namespace zel::script
