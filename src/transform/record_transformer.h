// Turns every record of the data file into output lines by the compiled script.
#pragma once

#include <span>

namespace zel {

struct CompiledScript;
struct InputFile;
struct OutputLines;

// Returns at the end of the data file. A number in an entry that cannot be read throws a
// Stop; a failed read or write throws its Failure.
void transform_records(const CompiledScript& script, InputFile& data_file,
                       std::span<char> record_buffer, OutputLines& output);

}  // namespace zel
