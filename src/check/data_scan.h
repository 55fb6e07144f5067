// The whole data file read as zel reads it, record by record in fixed memory, with what each
// record's pieces would do to a CSV reader added up.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "check/script_inspection.h"

namespace zel::check {

// The note of records padded by characters, which only the whole file shows.
inline constexpr std::string_view padded_by_characters = "padded-by-characters";

struct ScanOutcome {
  std::optional<FileProblem> problem;  // the file cannot be opened or read
  bool breaks_a_reader = false;        // or zel stops at its first record
};

// The script must have compiled.
ScanOutcome append_data_scan(std::string& out, const ScriptInspection& in,
                             std::string_view data_name);

}  // namespace zel::check
