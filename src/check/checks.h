// The traps zel-check warns of. Each is one row of the table in checks.cpp: a condition, the
// message of what zel will do, and the fix.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/script_inspection.h"

namespace zel::check {

struct SourcePosition {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  friend bool operator<(const SourcePosition& a, const SourcePosition& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  }
};

struct Warning {
  SourcePosition at;
  std::string_view name;
  std::string message;   // what will happen, one sentence
  std::string_view fix;  // one sentence
};

// In the order of their positions in the script file.
std::vector<Warning> find_warnings(const ScriptInspection& inspection);

// The name of every check, in the order of the table.
std::vector<std::string_view> check_names();

}  // namespace zel::check
