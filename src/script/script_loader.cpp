#include "script/script_loader.h"

#include "io/early_end.h"
#include "io/line_input.h"
#include "script/compiled_script.h"
#include "script/script_syntax.h"
#include "text/fixed_text.h"

namespace zel {

namespace {

// The letter, the separator and one more character go with the directive.
constexpr std::size_t directive_length = 3;

}  // namespace

void load_script(InputFile& script_file, std::span<char> line_buffer,
                 std::span<char, script_text_size> script_text, Separator& separator) {
  std::size_t write_position = 0;
  while (const auto line = read_line(script_file, line_buffer)) {
    if (!line->empty() && line->front() == comment_mark) continue;
    const auto length = static_cast<std::size_t>(trimmed_length(*line));
    // The text and its comma must fit; nothing is ever written past the script text.
    if (length + 1 > script_text.size() - write_position) throw Stop{script_error_message};
    assign_text(script_text.subspan(write_position, length), line->substr(0, length));
    script_text[write_position + length] = item_end;
    write_position += length + 1;
  }

  if (script_text[0] == 'K' || script_text[0] == 'k') {
    separator.flag = true;
    separator.character = script_text[1];
    assign_text(script_text, as_text(script_text.subspan(directive_length)));
  }
}

}  // namespace zel
