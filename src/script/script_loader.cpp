/*
 * Reads the script line by line into one fixed text that starts out blank, and looks for a K
 * directive only once every line is joined. A directive is then cut out by shifting the rest to
 * the left, and the source map, if given, is shifted in step so that its origins still match the
 * text.
 */
#include "script/script_loader.h"

#include <algorithm>

#include "io/early_end.h"
#include "io/line_input.h"
#include "io/stop_messages.h"
#include "script/compiled_script.h"
#include "script/script_source_map.h"
#include "script/script_syntax.h"
#include "text/fixed_text.h"

namespace zel::script {

namespace {

// Once per script line, so the run pays nothing for it when no map is asked for.
void record_origins(ScriptSourceMap& map, std::size_t write_position, std::size_t length) {
  // The step at k == length is the comma: "1:5" gives columns 1 to 3, then column 4 with line_end
  // set.
  for (std::size_t k = 0; k <= length; ++k) {
    map.origins[write_position + k] = {map.lines_read, static_cast<std::uint16_t>(k + 1),
                                       k == length};
  }
}

void record_directive(ScriptSourceMap& map, std::span<const char, script_text_size> script_text) {
  map.directive = true;
  for (std::size_t k = 0; k < directive_length; ++k) {
    map.directive_text[k] = script_text[k];
    map.directive_origins[k] = map.origins[k];
  }
  std::copy(map.origins.begin() + directive_length, map.origins.end(), map.origins.begin());
  std::fill(map.origins.end() - directive_length, map.origins.end(), CharacterOrigin{});
}

}  // namespace

void load_script(InputFile& script_file, std::span<char> line_buffer,
                 std::span<char, script_text_size> script_text, Separator& separator,
                 ScriptSourceMap* source_map) {
  std::size_t write_position = 0;
  while (const auto line = read_line(script_file, line_buffer)) {
    if (source_map != nullptr) ++source_map->lines_read;
    if (!line->empty() && line->front() == comment_mark) continue;
    const auto length = static_cast<std::size_t>(trimmed_length(*line));
    // The text and its comma must fit; nothing is ever written past the script text.
    if (length + 1 > script_text.size() - write_position) throw Stop{script_error_message};
    assign_text(script_text.subspan(write_position, length), line->substr(0, length));
    script_text[write_position + length] = item_end;
    if (source_map != nullptr) record_origins(*source_map, write_position, length);
    write_position += length + 1;
  }

  if (script_text[0] == 'K' || script_text[0] == 'k') {
    // Must come before the shift below, which overwrites the directive's characters.
    if (source_map != nullptr) record_directive(*source_map, script_text);
    separator.given = true;
    // For a line of "k" alone this is the comma the loop added.
    separator.character = script_text[1];
    assign_text(script_text, as_text(script_text.subspan(directive_length)));
  }
}

}  // namespace zel::script
