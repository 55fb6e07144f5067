#include "transform/record_plan.h"

#include <algorithm>
#include <cassert>
#include <string_view>

#include "io/output_line_writer.h"
#include "script/compiled_script.h"
#include "script/script_syntax.h"
#include "text/fixed_text.h"
#include "text/integer_field.h"
#include "text/small_copy.h"

namespace zel::script {

namespace {

// The plan as it grows, with the line being laid out.
struct Derivation {
  RecordPlan& plan;
  std::int64_t position = 0;  // of the line being laid out, from 0
  std::uint16_t line = 0;
  std::size_t line_start_step = 0;  // the first step of that line
  PlanStep next;                    // its prefix holds the constant bytes not yet placed
};

// The numbers of a kept step fit: a line that passes its last column stops, and its steps go.
std::uint16_t narrow(std::int64_t value) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, UINT16_MAX));
}

// Bytes from + 1 to from + length of a source.
struct SourceBytes {
  StepSource source = StepSource::blanks;
  std::int64_t from = 0;
  std::int64_t length = 0;
};

// Ends the next step with what it does after its prefix, keeps it, and begins another.
void add_step(Derivation& state, StepAction action, SourceBytes bytes) {
  assert(state.plan.step_count < plan_step_capacity);
  PlanStep& step = state.next;
  step.action = action;
  step.source = bytes.source;
  step.from = narrow(bytes.from);
  step.length = narrow(bytes.length);
  state.plan.steps[state.plan.step_count++] = step;
  step.prefix_length = 0;
  step.at = narrow(state.position);
}

void add_constant(Derivation& state, std::string_view bytes) {
  for (const char byte : bytes) {
    if (state.next.prefix_length == step_prefix_size) {
      add_step(state, StepAction::place_prefix, {});
    }
    state.next.prefix[state.next.prefix_length++] = byte;
    ++state.position;
  }
}

void add_copy(Derivation& state, SourceBytes bytes) {
  if (bytes.length == 0) return;
  state.position += bytes.length;
  RecordPlan& plan = state.plan;
  // Record columns that go on from where the last step's end is one copy, when no constant
  // byte stands between them.
  if (bytes.source == StepSource::record && state.next.prefix_length == 0 &&
      plan.step_count > state.line_start_step) {
    PlanStep& last = plan.steps[plan.step_count - 1];
    if (last.source == StepSource::record && last.action == StepAction::copy_longer &&
        last.from + last.length == bytes.from) {
      last.length = narrow(last.length + bytes.length);
      state.next.at = narrow(state.position);
      return;
    }
  }
  add_step(state, StepAction::copy_longer, bytes);
}

void add_blanks(Derivation& state, std::int64_t count) {
  // A few go with the constants; more are copied from the blank run.
  if (count <= static_cast<std::int64_t>(step_prefix_size - state.next.prefix_length)) {
    for (std::int64_t added = 0; added < count; ++added) {
      add_constant(state, std::string_view(&blank, 1));
    }
    return;
  }
  add_copy(state, {StepSource::blanks, 0, count});
}

void complete_line(Derivation& state) {
  const std::int64_t length = state.position;
  state.position = 0;
  add_step(state, StepAction::complete_line, {StepSource::blanks, 0, length});
  ++state.line;
  state.line_start_step = state.plan.step_count;
}

// Columns first to last of the record: those before its first column are always blanks.
void add_columns(Derivation& state, std::int64_t first, std::int64_t last) {
  const std::int64_t count = last - first + 1;
  const std::int64_t before = std::clamp<std::int64_t>(1 - first, 0, count);
  add_blanks(state, before);
  add_copy(state, {StepSource::record, first + before - 1, count - before});
}

void add_counter(Derivation& state, StepSource counter, std::int64_t width) {
  const auto text_width = static_cast<std::int64_t>(counter_text_width);
  // A width above the text's seven columns shows all of them, blanks in front.
  add_blanks(state, std::max<std::int64_t>(width - text_width, 0));
  const std::int64_t shown = std::min(width, text_width);
  add_copy(state, {counter, text_width - shown, shown});
}

// Lays out one entry's piece; the entry's decoding has said whether it can be placed.
void add_entry(Derivation& state, const Entry& entry) {
  switch (entry.kind) {
    case EntryKind::line_break:
      complete_line(state);
      return;
    case EntryKind::literal:
      add_constant(state, literal_text(entry));
      return;
    case EntryKind::record_number:
    case EntryKind::line_number:
      add_counter(state,
                  entry.kind == EntryKind::record_number ? StepSource::record_number
                                                         : StepSource::line_number,
                  *entry.width);
      return;
    case EntryKind::range:
      add_columns(state, *entry.first_column, *entry.last_column);
      return;
    case EntryKind::quoted_range:
      add_constant(state, std::string_view(&quote, 1));
      add_columns(state, *entry.first_column, *entry.last_column);
      add_constant(state, std::string_view(&quote, 1));
      return;
    case EntryKind::nothing:
      return;
  }
}

StepAction copy_action(std::size_t length) {
  if (length <= copy_1_to_3_limit) return StepAction::copy_1_to_3;
  if (length <= copy_4_to_7_limit) return StepAction::copy_4_to_7;
  if (length <= copy_8_to_16_limit) return StepAction::copy_8_to_16;
  if (length <= copy_17_to_32_limit) return StepAction::copy_17_to_32;
  return StepAction::copy_longer;
}

// The stop replaces the steps of the line it falls in: that line is never written.
void end_with_stop(Derivation& state, StopCause cause) {
  RecordPlan& plan = state.plan;
  plan.step_count = state.line_start_step;
  plan.steps[plan.step_count++] = {};
  plan.stop = cause;
}

// A kept step's prefix, stored whole, ends inside the room begin_line gives past the line,
// and its copy inside the line.
[[maybe_unused]] bool stays_in_line_room(const PlanStep& step) {
  const std::size_t copied = step.action == StepAction::complete_line ? 0 : step.length;
  return step.at <= assembled_line_limit &&
         step.at + step.prefix_length + copied <= assembled_line_limit;
}

void settle_steps(RecordPlan& plan) {
  for (PlanStep& step : std::span<PlanStep>(plan.steps).first(plan.step_count)) {
    assert(stays_in_line_room(step));
    if (step.action == StepAction::complete_line) {
      plan.line_lengths[plan.line_count++] = step.length;
    }
    if (step.action != StepAction::copy_longer) continue;
    step.action = copy_action(step.length);
    if (step.source == StepSource::record) {
      plan.columns_read = std::max<std::size_t>(plan.columns_read, step.from + step.length);
    }
    plan.shows_record_number |= step.source == StepSource::record_number;
    plan.shows_line_number |= step.source == StepSource::line_number;
  }
}

}  // namespace

void derive_record_plan(const CompiledScript& script, RecordPlan& plan) {
  plan.step_count = 0;
  plan.blanks.fill(blank);
  plan.piece_count = 0;
  plan.stop = StopCause::none;
  plan.line_count = 0;
  plan.columns_read = 0;
  plan.shows_record_number = false;
  plan.shows_line_number = false;
  Derivation state{plan, 0, 0, 0, {}};
  const std::span<const Entry> entries = script_entries(script);
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const Entry& entry = entries[index];
    if (entry.stop != StopCause::none) {
      end_with_stop(state, entry.stop);
      break;
    }
    const std::int64_t start = state.position;
    const std::uint16_t line = state.line;
    add_entry(state, entry);
    plan.pieces[index] = {
        line, static_cast<std::uint16_t>(start + 1),
        static_cast<std::uint16_t>(line == state.line ? state.position - start : 0)};
    // Every entry but the last is followed by the separator, when there is one.
    if (script.separator.given && index + 1 < entries.size()) {
      add_constant(state, std::string_view(&script.separator.character, 1));
    }
    if (state.position > static_cast<std::int64_t>(assembled_line_limit)) {
      end_with_stop(state, StopCause::line_too_long);
      break;
    }
    plan.piece_count = index + 1;
  }
  if (plan.stop == StopCause::none) complete_line(state);
  settle_steps(plan);
}

}  // namespace zel::script
