#include "transform/record_plan.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "io/output_line_writer.h"
#include "script/compiled_script.h"
#include "script/script_syntax.h"
#include "text/fixed_text.h"
#include "text/integer_field.h"
#include "text/small_copy.h"

namespace zel {

namespace {

// Past these a piece cannot be placed: the counter text, the entry, and what three columns
// can hold (-99 to 999) as a range.
constexpr std::int64_t largest_width = 999 - -99 + 1;
constexpr std::int64_t largest_literal = entry_width;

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

// Lays out one entry's piece; false when the entry stops the run.
bool add_entry(Derivation& state, const ScriptEntry& entry) {
  const char kind = command(entry);
  if (kind == line_break_command) {
    complete_line(state);
    return true;
  }
  if (kind != literal_command && kind != record_number_command && kind != line_number_command &&
      kind != range_command && kind != quoted_range_command) {
    return true;  // places nothing
  }
  const std::optional<std::int32_t> first = read_field(first_number_field(entry));
  if (!first) return false;
  switch (kind) {
    case literal_command:
      if (*first < 0 || *first > largest_literal) return false;
      add_constant(state, std::string_view(entry.data(), static_cast<std::size_t>(*first)));
      return true;
    case record_number_command:
    case line_number_command:
      if (*first < 0 || *first > largest_width) return false;
      add_counter(
          state,
          kind == record_number_command ? StepSource::record_number : StepSource::line_number,
          *first);
      return true;
    default:
      break;
  }
  const std::optional<std::int32_t> last = read_field(second_number_field(entry));
  if (!last || std::int64_t{*last} < std::int64_t{*first} - 1) return false;
  const bool quoted = kind == quoted_range_command;
  if (quoted) add_constant(state, std::string_view(&quote, 1));
  add_columns(state, *first, *last);
  if (quoted) add_constant(state, std::string_view(&quote, 1));
  return true;
}

StepAction copy_action(std::size_t length) {
  if (length <= copy_up_to_3_most) return StepAction::copy_up_to_3;
  if (length <= copy_up_to_7_most) return StepAction::copy_up_to_7;
  if (length <= copy_up_to_16_most) return StepAction::copy_up_to_16;
  if (length <= copy_up_to_32_most) return StepAction::copy_up_to_32;
  return StepAction::copy_longer;
}

// The stop replaces the steps of the line it falls in: that line is never written.
void end_with_stop(Derivation& state) {
  RecordPlan& plan = state.plan;
  plan.step_count = state.line_start_step;
  plan.steps[plan.step_count++] = {};
  plan.stops = true;
}

void settle_steps(RecordPlan& plan) {
  for (PlanStep& step : std::span<PlanStep>(plan.steps).first(plan.step_count)) {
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
  plan.columns_read = 0;
  plan.stops = false;
  plan.shows_record_number = false;
  plan.shows_line_number = false;
  Derivation state{plan, 0, 0, 0, {}};
  const EntryTable& table = script.entry_table;
  const auto count = static_cast<std::size_t>(std::max(table.count, 0));
  for (std::size_t index = 0; index < count; ++index) {
    const std::int64_t start = state.position;
    const std::uint16_t line = state.line;
    if (!add_entry(state, table.entries[index])) {
      end_with_stop(state);
      break;
    }
    plan.pieces[index] = {
        line, static_cast<std::uint16_t>(start + 1),
        static_cast<std::uint16_t>(line == state.line ? state.position - start : 0)};
    // Every entry but the last is followed by the separator, when there is one.
    if (script.separator.flag && index + 1 < count) {
      add_constant(state, std::string_view(&script.separator.character, 1));
    }
    if (state.position > static_cast<std::int64_t>(assembled_line_limit)) {
      end_with_stop(state);
      break;
    }
    plan.piece_count = index + 1;
  }
  if (!plan.stops) complete_line(state);
  settle_steps(plan);
}

}  // namespace zel
