#include "check/piece_layout.h"

#include <optional>

#include "io/output_line_writer.h"
#include "script/compiled_script.h"
#include "text/integer_field.h"

namespace zel::check {

namespace {

constexpr std::int32_t longest_literal = static_cast<std::int32_t>(entry_width);

struct Piece {
  std::int32_t length = 0;
  StopCause stop = StopCause::none;
};

Piece piece_of(const ScriptEntry& entry) {
  const std::optional<std::int32_t> first = read_field(first_number_field(entry));
  switch (command(entry)) {
    case literal_command:
      if (!first) return {0, StopCause::unreadable_number};
      if (*first < 0 || *first > longest_literal) return {0, StopCause::literal_too_long};
      return {*first, StopCause::none};
    case record_number_command:
    case line_number_command:
      if (!first) return {0, StopCause::unreadable_number};
      if (*first < 0) return {0, StopCause::width_out_of_bounds};
      return {*first, StopCause::none};
    case range_command:
    case quoted_range_command: {
      const std::optional<std::int32_t> last = read_field(second_number_field(entry));
      if (!first || !last) return {0, StopCause::unreadable_number};
      const std::int32_t count = *last - *first + 1;
      if (count < 0) return {0, StopCause::not_a_range};
      return {command(entry) == quoted_range_command ? count + 2 : count, StopCause::none};
    }
    default:
      return {0, StopCause::none};  // a line break, or a command that places nothing
  }
}

}  // namespace

void lay_out_pieces(const CompiledScript& script, PieceLayout& layout) {
  layout = PieceLayout{};
  const EntryTable& table = script.entry_table;
  const auto count = static_cast<std::size_t>(table.count);
  constexpr auto line_limit = static_cast<std::int32_t>(assembled_line_limit);
  std::int32_t at = 1;  // the output column of the next character
  std::uint16_t line = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const ScriptEntry& entry = table.entries[i];
    const Piece piece = piece_of(entry);
    if (piece.stop != StopCause::none) {
      layout.stop = piece.stop;
      return;
    }
    layout.pieces[i] = {line, static_cast<std::uint16_t>(at),
                        static_cast<std::uint16_t>(piece.length)};
    if (command(entry) == line_break_command) {
      layout.line_lengths[layout.line_count++] = static_cast<std::uint16_t>(at - 1);
      ++line;
      at = 1;
    }
    at += piece.length;
    if (script.separator.flag && i + 1 < count) ++at;
    // As the transformer does: a line that has passed its last column is not written.
    if (at - 1 > line_limit) {
      layout.stop = StopCause::line_too_long;
      return;
    }
    layout.piece_count = i + 1;
  }
  layout.line_lengths[layout.line_count++] = static_cast<std::uint16_t>(at - 1);
}

}  // namespace zel::check
