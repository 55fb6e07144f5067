// The first records of a data file run through zel's own transformer, each record and each of
// its output lines shown under a column ruler, with the columns each piece came from.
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

// The problem when the data file cannot be opened or read.
std::optional<FileProblem> append_data_preview(std::string& out, const ScriptInspection& in,
                                               std::string_view data_name, std::size_t records);

}  // namespace zel::check
