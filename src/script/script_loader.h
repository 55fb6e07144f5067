// Joins the script file's lines into the script text, one comma after each, and takes the
// separator from a leading K directive.
#pragma once

#include <cstddef>
#include <span>

namespace zel {
struct InputFile;
}  // namespace zel

namespace zel::script {

struct Separator;
struct ScriptSourceMap;

inline constexpr std::size_t script_text_size = 1024;
inline constexpr std::size_t script_line_size = 513;  // a longer script line is cut to this
// The letter, the separator and one more character go with a K directive.
inline constexpr std::size_t directive_length = 3;

// The script text must be all blanks. A joined text that does not fit throws a Stop. Given a
// source map, records where each character of the text came from.
void load_script(InputFile& script_file, std::span<char> line_buffer,
                 std::span<char, script_text_size> script_text, Separator& separator,
                 ScriptSourceMap* source_map = nullptr);

}  // namespace zel::script
