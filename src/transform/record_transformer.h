// Turns every record of the data file into output lines by the compiled script.
#pragma once

#include <span>

namespace zel {
struct InputFile;
struct OutputLines;
}  // namespace zel

namespace zel::script {

struct RecordPlan;

// Returns at the end of the data file. A plan that ends in a stop throws the Stop when the
// first record reaches it; a failed read or write throws its Failure.
void transform_records(const RecordPlan& plan, InputFile& data_file, std::span<char> record_buffer,
                       OutputLines& output);

}  // namespace zel::script
