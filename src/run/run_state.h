// Everything one run owns: its buffers and counters, fixed in size for the whole run. The
// subsystems are free functions that work on it in place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "run/platform.h"
#include "run/standard_output.h"
#include "script/entry_table.h"
#include "text/line_input.h"
#include "transform/counter.h"

namespace zel {

inline constexpr std::size_t text_buffer_size = 1024;  // the script text, later each record
inline constexpr std::size_t line_buffer_size = 513;   // each script line is read into it
// An output line is a carriage-control blank and at most this many characters; it is
// assembled in place in the output buffer.
inline constexpr std::size_t assembled_line_limit = line_buffer_size - 1;
inline constexpr std::size_t typed_name_capacity = 4096;

// A file name typed at the name prompt; it must outlive the open for the failure report.
struct TypedName {
  std::array<char, typed_name_capacity> bytes;
  std::size_t length = 0;
  bool too_long = false;
};

struct Run {
  std::span<const std::string_view> arguments;  // after the command name
  std::size_t next_argument = 1;                // for blank names, counted from 1
  platform::Handle standard_input = platform::standard_input;
  platform::Handle standard_error = platform::standard_error;
  TypedName typed_script_name;
  TypedName typed_data_name;

  InputFile script_file;
  InputFile data_file;
  OutputStream output;
  bool output_written = false;  // a line went out whose line end may still be missing

  std::array<char, text_buffer_size> text_buffer;
  std::array<char, line_buffer_size> line_buffer;
  EntryTable entry_table;
  bool separator_flag = false;
  char separator = ' ';

  Counter record_number;
  Counter line_number;
};

}  // namespace zel
