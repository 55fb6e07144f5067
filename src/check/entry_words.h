// What an entry does, in plain words, as the transformer will evaluate it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "check/piece_layout.h"
#include "script/entry_table.h"

namespace zel::check {

// "columns 5-17 in double quotes", "literal `abc`, 3 characters", "line break", ...
std::string entry_words(const ScriptEntry& entry);

// Why an entry stops the run, as the end of a sentence: "its length ... does not fit".
std::string stop_words(const ScriptEntry& entry, StopCause cause);

// The first and last record columns of a range entry whose numbers read.
struct ColumnRange {
  std::int32_t first = 0;
  std::int32_t last = 0;
};
std::optional<ColumnRange> range_columns(const ScriptEntry& entry);

}  // namespace zel::check
