// Joins the script file's lines into the script text, one comma after each, and takes the
// separator from a leading K directive.
#pragma once

#include <cstddef>
#include <span>

namespace zel {

struct InputFile;
struct Separator;

inline constexpr std::size_t script_text_size = 1024;
inline constexpr std::size_t script_line_size = 513;  // a longer script line is cut to this

// The script text must be all blanks. A joined text that does not fit throws a Stop.
void load_script(InputFile& script_file, std::span<char> line_buffer,
                 std::span<char, script_text_size> script_text, Separator& separator);

}  // namespace zel
