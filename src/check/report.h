// The text zel-check prints about a script: its entries, its output lines and its warnings.
#pragma once

#include <string>
#include <vector>

#include "check/checks.h"
#include "check/script_inspection.h"

namespace zel::check {

// The script's first line: its entries and separator, or the stop before any record.
void append_script_header(std::string& out, const ScriptInspection& inspection);
void append_entry_listing(std::string& out, const ScriptInspection& inspection);
void append_warnings(std::string& out, const ScriptInspection& inspection,
                     const std::vector<Warning>& warnings, bool colour);

}  // namespace zel::check
