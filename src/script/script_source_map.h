// Where the script text came from, kept on the side for tools that explain a script: the
// line and column of the script file behind every character of the joined text, and the
// stretch of the text each entry was made from. The tool itself never asks for it; the
// loader and the parser fill it only when given one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "script/entry_table.h"
#include "script/script_loader.h"

namespace zel::script {

struct CharacterOrigin {
  std::uint32_t line = 0;    // of the script file, from 1, comment lines counted; 0: none
  std::uint16_t column = 0;  // from 1
  bool line_end = false;     // the comma the loader put after the line's text
};

// Positions in the script text, from 1, as the parser read them.
struct ItemSpan {
  std::int32_t first = 0;
  std::int32_t last = 0;     // first - 1 for an item the parser stopped in
  bool unclosed = false;     // a literal that found no closing quote and took the rest
  bool passes_over = false;  // a literal opened by a quote and a comma, which skips two more
};

struct ScriptSourceMap {
  std::array<CharacterOrigin, script_text_size> origins;  // of script text positions 1 on
  std::uint32_t lines_read = 0;
  // A K directive's three characters, which the loader took out of the text.
  bool directive = false;
  std::array<char, directive_length> directive_text{};
  std::array<CharacterOrigin, directive_length> directive_origins;
  // One more than the table holds: the item the parser stopped at, if it did.
  std::array<ItemSpan, entry_table_size + 1> items;
  std::size_t items_begun = 0;
};

}  // namespace zel::script
