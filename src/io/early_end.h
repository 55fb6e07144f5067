// The two ways a run ends early, as plain values thrown where they are met. Only the run
// driver catches them and turns them into bytes and an exit status, so every layer below it
// can end a run without knowing what a run is.
#pragma once

#include <cstdint>
#include <string_view>

namespace zel {

// A stop message: written to standard output after the last line's line end. zel's own are
// in stop_messages.h.
struct Stop {
  std::string_view message;  // all of it is written, trailing blanks included
};

// A failure report: a file could not be read or standard output could not be written.
enum class FailureNumber : std::int32_t { read = 6500, device_full = 6422, write_refused = 6421 };
inline constexpr std::string_view read_operation = ": READ(";
inline constexpr std::string_view write_operation = ": WRITE(";
inline constexpr std::string_view console_name = "CON";

struct Failure {
  FailureNumber number;
  std::string_view operation;
  std::string_view name;  // must outlive the report
};

}  // namespace zel
