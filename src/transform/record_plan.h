// The decoded entries laid out once per run into the steps that build every record's lines.
//
// Every piece an entry places has a length that does not depend on the record: a range
// always gives last - first + 1 columns (blanks where the record has none), a quoted range two
// more, a literal its length, a counter its width. So the plan knows before the first record
// where each piece lands in its line, how long every line is, and which record columns are
// read. Each step places, at a fixed output column, the constant bytes that come before it
// (literals, quotes, separators and blanks, neighbours merged) and then does one thing: copies
// record columns, a counter's text or a run of blanks, completes the line, or stops.
//
// The bytes are those of evaluating the entries one by one for every record, because each
// entry is evaluated the same way for every record: its numbers read the same, and an entry
// that cannot be evaluated (a number that does not read, columns that are no range, a width
// or literal length out of bounds, a line that passes its last column) fails the same way
// for the first record as for any. Such an entry ends the plan with a stop step in its place,
// after the line completions before it, so the first record writes the lines before it and
// then stops; a data file without records never reaches it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "script/entry.h"

namespace zel::script {

struct CompiledScript;

// Where a copy step's bytes come from.
enum class StepSource : std::uint8_t {
  record,         // record columns from + 1 to from + length
  blanks,         // the plan's run of blanks
  record_number,  // the record number's 7-column text
  line_number,    // the line number's 7-column text
};

enum class StepAction : std::uint8_t {
  place_prefix,  // only the constant bytes
  // Copies, by how many bytes they move; the form is picked once, not per record.
  copy_1_to_3,
  copy_4_to_7,
  copy_8_to_16,
  copy_17_to_32,
  copy_longer,
  complete_line,  // writes the line, `length` characters, and begins the next
  stop,           // the run stops with the script error
};

// Constant bytes up to this many travel in the step that follows them. It is placed whole,
// with one store, into room past the line's end: the bytes after the prefix are overwritten
// by the copy after it, or lie outside the line.
inline constexpr std::size_t step_prefix_size = 16;

struct PlanStep {
  std::array<char, step_prefix_size> prefix;  // its first prefix_length bytes are placed at `at`
  std::uint8_t prefix_length = 0;
  StepAction action = StepAction::stop;
  StepSource source = StepSource::blanks;
  std::uint16_t length = 0;  // bytes copied, or the length of the completed line
  std::uint16_t from = 0;    // offset in the source
  std::uint16_t at = 0;      // offset in the output line (its column less one) of the prefix
};

// Where one entry's own piece lands, separator not included.
struct EntryPiece {
  std::uint16_t line = 0;    // of the record's output lines, from 0
  std::uint16_t column = 0;  // output column of its first byte, from 1
  std::uint16_t length = 0;
};

// An entry ends at most three steps: a literal and its separator fill two prefixes, and a
// range a third after blanks; a line break one. The record's last line takes one more.
inline constexpr std::size_t plan_step_capacity = 3 * entry_table_size + 1;
// A run of blanks longer than a prefix is copied from here; no kept line has more.
inline constexpr std::size_t plan_blank_run = 512;
// Every line break completes a line, and the last line one more.
inline constexpr std::size_t most_plan_lines = entry_table_size + 1;

struct RecordPlan {
  std::array<PlanStep, plan_step_capacity> steps;
  std::size_t step_count = 0;
  std::array<char, plan_blank_run> blanks;
  // Entries 1 to piece_count have a piece; when the plan stops, entry piece_count + 1 stops
  // it, for this cause.
  std::array<EntryPiece, entry_table_size> pieces;
  std::size_t piece_count = 0;
  StopCause stop = StopCause::none;
  // The lengths of the lines a record writes: all of them, or those completed before the
  // stop.
  std::array<std::uint16_t, most_plan_lines> line_lengths{};
  std::size_t line_count = 0;
  // A record of at least this many columns holds every record column a step copies.
  std::size_t columns_read = 0;
  // Whether a step shows the record number or the line number; one no step shows need not
  // be counted.
  bool shows_record_number = false;
  bool shows_line_number = false;
};

inline std::span<const PlanStep> plan_steps(const RecordPlan& plan) {
  return std::span<const PlanStep>(plan.steps).first(plan.step_count);
}

// Derives the plan of a compiled script; never stops or fails itself.
void derive_record_plan(const CompiledScript& script, RecordPlan& plan);

}  // namespace zel::script
