// Where each entry's piece lands in its output line, and how long every line is. None of it
// depends on the record: a range always gives last - first + 1 columns (blanks where the record
// has none), a literal its length, a counter its width. Worked out here from the entry table
// by the transformer's own rules until the transformer publishes a plan of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "script/entry_table.h"

namespace zel {
struct CompiledScript;
}

namespace zel::check {

// One entry's own piece, separator not included.
struct EntryPiece {
  std::uint16_t line = 0;    // of the record's output lines, from 0
  std::uint16_t column = 0;  // output column of its first byte, from 1
  std::uint16_t length = 0;
};

// Why the run stops when the first record reaches an entry.
enum class StopCause : std::uint8_t {
  none,
  unreadable_number,    // a number field does not read as a number
  not_a_range,          // the last column lies before the first column less one
  literal_too_long,     // a literal's length is below 0 or above the entry's 27 columns
  width_out_of_bounds,  // a counter's width is below 0 or too large
  line_too_long,        // the line passes its 512 assembled characters
};

inline constexpr std::size_t most_lines = entry_table_size + 1;

struct PieceLayout {
  // Entries 1 to piece_count have a piece; when stop is set, entry piece_count + 1 stops.
  std::array<EntryPiece, entry_table_size> pieces;
  std::size_t piece_count = 0;
  StopCause stop = StopCause::none;
  // The lines a record writes: all of them, or those completed before the stop.
  std::array<std::uint16_t, most_lines> line_lengths{};
  std::size_t line_count = 0;
};

void lay_out_pieces(const CompiledScript& script, PieceLayout& layout);

}  // namespace zel::check
