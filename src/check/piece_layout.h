// Where each entry's piece lands in its output line, how long every line is, and why the
// first record stops the run, if it does: the transformer's own plan, read for the listing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "script/entry_table.h"
#include "transform/record_plan.h"

namespace zel {
struct CompiledScript;
}

namespace zel::check {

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

// The plan must be the script's.
void lay_out_pieces(const CompiledScript& script, const RecordPlan& plan, PieceLayout& layout);

}  // namespace zel::check
