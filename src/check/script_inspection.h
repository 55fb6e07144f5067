// A script file loaded and compiled exactly as zel does it, with the source map kept on the
// side, the record plan zel derives from it, and what the file holds that the loader never
// shows: a byte-order mark, and carriage returns that cut a line short.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "io/hidden_bytes.h"
#include "script/compiled_script.h"
#include "script/script_source_map.h"
#include "transform/record_plan.h"

namespace zel::check {

struct ScriptInspection {
  std::string name;  // as it is shown
  script::CompiledScript script;
  script::ScriptSourceMap map;
  std::array<char, script::script_text_size> text;  // the script text as the parser read it
  std::optional<std::string_view> compile_stop;     // a stop before any record is read
  script::RecordPlan plan;                          // the transformer's own
  HiddenBytes hidden;                               // noted as the compile read the file
};

// Why a file cannot be used, for a message that names it.
struct FileProblem {
  std::string name;  // as it is shown
  std::string reason;
  bool opened = false;  // it opened, and a read failed
};

// Fills inspection from the named file; the problem when it cannot be opened or read.
std::optional<FileProblem> inspect_script(std::string_view name, ScriptInspection& inspection);

// Why the named file could not be opened, in a few words.
std::string open_problem(std::string_view name);

// The stretch of the script text that entry i (from 0) was made from, and where it begins in
// the script file.
std::string_view item_text(const ScriptInspection& inspection, std::size_t i);
script::CharacterOrigin item_origin(const ScriptInspection& inspection, std::size_t i);

}  // namespace zel::check
