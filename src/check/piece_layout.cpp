/*
 * Describes a compiled plan as a PieceLayout: its pieces, the length of each completed line, and
 * the reason if the run stops. The plan records only that it stops, so lay_out_pieces has piece_of
 * judge the stopping entry again from its script fields. The tests in piece_of must therefore
 * agree with those that made the plan.
 */
#include "check/piece_layout.h"

#include <optional>

#include "script/compiled_script.h"
#include "text/integer_field.h"

namespace zel::check {

namespace {

constexpr std::int32_t longest_literal = static_cast<std::int32_t>(entry_width);

// When stop is set, length is 0.
struct Piece {
  std::int32_t length = 0;
  StopCause stop = StopCause::none;
};

Piece piece_of(const ScriptEntry& entry) {
  // Read for every command, but a failure counts only in the cases that need the number.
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
      // 5-17 gives 13, or 15 with its two quotes. 5-4 gives 0 and is valid; 5-3 gives -1 and is
      // not a range.
      const std::int32_t count = *last - *first + 1;
      if (count < 0) return {0, StopCause::not_a_range};
      return {command(entry) == quoted_range_command ? count + 2 : count, StopCause::none};
    }
    default:
      return {0, StopCause::none};  // a line break, or a command that places nothing
  }
}

}  // namespace

void lay_out_pieces(const CompiledScript& script, const RecordPlan& plan, PieceLayout& layout) {
  // Clears what an earlier call left, so line_count starts afresh and stop stays unset if the plan
  // runs through.
  layout = PieceLayout{};
  layout.pieces = plan.pieces;
  layout.piece_count = plan.piece_count;
  for (const PlanStep& step : plan_steps(plan)) {
    if (step.action == StepAction::complete_line)
      layout.line_lengths[layout.line_count++] = step.length;
  }
  if (!plan.stops) return;
  // The plan knows that the entry stops the run, not why: a piece that cannot be placed, or
  // else the line it would pass.
  const StopCause cause = piece_of(script.entry_table.entries[plan.piece_count]).stop;
  // A range 1-400 after 200 columns is valid by itself, so piece_of finds no cause and the line's
  // length must be the reason.
  layout.stop = cause == StopCause::none ? StopCause::line_too_long : cause;
}

}  // namespace zel::check
