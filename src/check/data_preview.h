// The first records of a data file run through zel's own transformer, each record and each of
// its output lines shown under a column ruler, with the columns each piece came from and what
// the pieces would do to a CSV reader.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "check/script_inspection.h"

namespace zel::check {

inline constexpr std::size_t default_preview_records = 5;

// Whether the data file can be opened, without reading it.
std::optional<FileProblem> check_data_file(std::string_view data_name);

struct PreviewOutcome {
  std::optional<FileProblem> problem;  // the data file cannot be opened or read
  bool breaks_a_reader = false;        // a record shown has something that breaks a CSV reader
};

PreviewOutcome append_data_preview(std::string& out, const ScriptInspection& in,
                                   std::string_view data_name, std::size_t records);

}  // namespace zel::check
