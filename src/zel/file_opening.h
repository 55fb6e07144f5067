// Turning an argument into an open file: blanks around the name removed, a blank name taken
// from the next argument or typed at the name prompt, the file already open refused, and so is
// the file that standard output writes into.
#pragma once

#include <string_view>

namespace zel {

struct Run;
struct InputFile;
struct TypedName;

// The number the name prompt shows for each file.
inline constexpr int script_prompt_number = 15;
inline constexpr int data_prompt_number = 16;

// False when the file cannot be opened; the caller says which one. A file that standard output
// writes into throws the refused write's Failure.
bool open_input(Run& run, std::string_view argument, int prompt_number, TypedName& typed_name,
                InputFile& file, const InputFile* already_open);

}  // namespace zel
