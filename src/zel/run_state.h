// Everything one run owns: its buffers and counters, fixed in size for the whole run. Each
// step of the run is handed the parts it works on.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "io/line_input.h"
#include "io/output_line_writer.h"
#include "platform/platform.h"
#include "script/compiled_script.h"
#include "script/script_loader.h"
#include "transform/record_plan.h"

namespace zel {

// One byte more than the system takes, so that a name too long is seen to be so.
inline constexpr std::size_t typed_name_capacity = platform::longest_name + 1;

// A file name typed at the name prompt; it must outlive the open for the failure report.
struct TypedName {
  std::array<char, typed_name_capacity> bytes;
  std::size_t length = 0;
  bool too_long = false;
};

struct Run {
  std::span<const std::string_view> arguments;  // after the command name
  std::size_t next_argument = 1;                // for blank names, counted from 1
  platform::Handle standard_input = platform::standard_input();
  platform::Handle standard_error = platform::standard_error();
  TypedName typed_script_name;
  TypedName typed_data_name;

  InputFile script_file;
  InputFile data_file;
  OutputLines output;

  std::array<char, script::script_text_size> script_text;  // the script's lines joined
  std::array<char, script::script_line_size> script_line;  // each script line as it is read
  std::array<char, record_width> record;                   // a record longer than the read-ahead
  script::CompiledScript script;
  script::RecordPlan plan;  // derived from the script
};

}  // namespace zel
