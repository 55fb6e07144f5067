#include "transform/record_transformer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "run/run_end.h"
#include "run/run_state.h"
#include "script/entry_table.h"
#include "text/fixed_text.h"
#include "text/integer_field.h"
#include "text/small_copy.h"
#include "transform/counter.h"
#include "transform/output_line_writer.h"

namespace zel {

namespace {

constexpr char quote = '"';

// What three columns can hold bounds every piece: -99 to 999.
constexpr std::int32_t smallest_number = -99;
constexpr std::int32_t largest_number = 999;
constexpr std::uint32_t largest_range = largest_number - smallest_number + 1;
constexpr std::uint32_t largest_literal = entry_width;
constexpr std::uint32_t largest_piece = largest_range + 2 + 1;  // quotes and a separator
static_assert(largest_piece <= assembly_overshoot);

[[gnu::noinline]] std::int32_t read_number_in_full(
    Run& run, std::span<const char, number_field_width> field) {
  const std::optional<std::int32_t> value = read_field_in_full(field);
  if (!value) stop(run, script_error_message);
  return *value;
}

[[gnu::always_inline]] inline std::int32_t read_number(
    Run& run, std::span<const char, number_field_width> field) {
  std::int32_t value;
  if (read_plain_field(field, value)) return value;
  return read_number_in_full(run, field);
}

// Each place_ function puts one entry's piece at `at` and returns the position after it. The
// room past the line's last column takes any one piece, so the length of the line is
// checked once per entry, not per piece.

// Columns first to last of the record where some lie outside it, as blanks there; or the stop
// when they do not form a range. Kept out of line: records rarely ask for it.
[[gnu::noinline]] char* place_columns_in_full(Run& run, char* at, std::string_view record,
                                              std::int32_t first, std::int32_t last) {
  const std::int64_t count = std::int64_t{last} - first + 1;
  if (count < 0 || count > largest_range) stop(run, script_error_message);
  const auto record_length = static_cast<std::int64_t>(record.size());
  const std::int64_t from = std::max<std::int64_t>(first, 1);
  const std::int64_t through = std::min<std::int64_t>(last, record_length);
  const auto before = static_cast<std::size_t>(std::min(from - first, count));
  const auto inside = static_cast<std::size_t>(std::max<std::int64_t>(through - from + 1, 0));
  std::memset(at, blank, before);
  if (inside > 0) std::memcpy(at + before, record.data() + (from - 1), inside);
  std::memset(at + before + inside, blank, static_cast<std::size_t>(count) - before - inside);
  return at + count;
}

// Columns first to last of the record.
[[gnu::always_inline]] inline char* place_columns(Run& run, char* at, std::string_view record,
                                                  std::int32_t first, std::int32_t last) {
  // Within the record, and last at least first - 1: the piece is a plain copy.
  if (first >= 1 && last <= static_cast<std::int32_t>(record.size()) && last >= first - 1) {
    const auto count = static_cast<std::size_t>(last - first + 1);
    copy_bytes(at, record.data() + (first - 1), count);
    return at + count;
  }
  return place_columns_in_full(run, at, record, first, last);
}

[[gnu::always_inline]] inline char* place_range(Run& run, char* at, std::string_view record,
                                                const ScriptEntry& entry, bool quoted) {
  // Both columns are read before anything of the piece is placed; the stop for columns that
  // do not form a range comes before the opening quote too.
  const std::int32_t first = read_number(run, first_number_field(entry));
  const std::int32_t last = read_number(run, second_number_field(entry));
  if (!quoted) return place_columns(run, at, record, first, last);
  if (last < first - 1) stop(run, script_error_message);
  *at = quote;
  at = place_columns(run, at + 1, record, first, last);
  *at = quote;
  return at + 1;
}

[[gnu::always_inline]] inline char* place_literal(Run& run, char* at, const ScriptEntry& entry) {
  const auto length = static_cast<std::uint32_t>(read_number(run, first_number_field(entry)));
  if (length > largest_literal) stop(run, script_error_message);  // negative ones included
  copy_bytes(at, entry.data(), length);
  return at + length;
}

[[gnu::always_inline]] inline char* place_counter(Run& run, char* at, const ScriptEntry& entry,
                                                  const Counter& counter) {
  const auto width = static_cast<std::uint32_t>(read_number(run, first_number_field(entry)));
  if (width > largest_range) stop(run, script_error_message);  // negative ones included
  // A width above the counter's seven columns shows all of them, blanks in front.
  const std::size_t shown = std::min<std::size_t>(width, counter.text.size());
  const std::size_t padding = width - shown;
  if (padding > 0) std::memset(at, blank, padding);
  copy_bytes(at + padding, counter.text.data() + counter.text.size() - shown, shown);
  return at + width;
}

// Writes the line assembled from start to at, and begins the next one.
char* complete_line(Run& run, char* start, char* at) {
  count_one(run.line_number);
  finish_line(run, static_cast<std::size_t>(at - start));
  return begin_line(run);
}

// Places one entry's piece at `at` and returns the position after it; a line break entry
// writes the line and moves start to the next one.
[[gnu::always_inline]] inline char* evaluate_entry(Run& run, char*& start, char* at,
                                                   std::string_view record,
                                                   const ScriptEntry& entry) {
  switch (command(entry)) {
    case literal_command:
      return place_literal(run, at, entry);
    case record_number_command:
      return place_counter(run, at, entry, run.record_number);
    case line_number_command:
      return place_counter(run, at, entry, run.line_number);
    case range_command:
      return place_range(run, at, record, entry, false);
    case quoted_range_command:
      return place_range(run, at, record, entry, true);
    case line_break_command:
      start = complete_line(run, start, at);
      return start;
    default:
      return at;
  }
}

// A line that has passed its last column is not written.
[[gnu::always_inline]] inline void check_length(Run& run, const char* start, const char* at) {
  if (at - start > static_cast<std::ptrdiff_t>(assembled_line_limit)) {
    stop(run, script_error_message);
  }
}

}  // namespace

void transform_records(Run& run) {
  set_counter(run.record_number, 0);
  set_counter(run.line_number, 1);
  const std::span<const ScriptEntry> entries(run.entry_table.entries.data(),
                                             static_cast<std::size_t>(run.entry_table.count));
  // Every entry but the last is followed by the separator, when there is one.
  const bool separated = run.separator_flag && !entries.empty();
  const std::span<const ScriptEntry> separated_entries =
      separated ? entries.first(entries.size() - 1) : entries.first(0);
  const char separator = run.separator;
  char* start = begin_line(run);

  while (const std::optional<std::string_view> read =
             read_line(run, run.data_file, run.text_buffer)) {
    const std::string_view record = *read;
    count_one(run.record_number);
    char* at = start;
    if (separated) {
      for (const ScriptEntry& entry : separated_entries) {
        at = evaluate_entry(run, start, at, record, entry);
        *at++ = separator;
        check_length(run, start, at);
      }
      at = evaluate_entry(run, start, at, record, entries.back());
      check_length(run, start, at);
    } else {
      for (const ScriptEntry& entry : entries) {
        at = evaluate_entry(run, start, at, record, entry);
        check_length(run, start, at);
      }
    }
    start = complete_line(run, start, at);
  }
}

}  // namespace zel
