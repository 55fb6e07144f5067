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
constexpr std::int32_t largest_literal = static_cast<std::int32_t>(entry_width);

// The line being assembled, in place in the output: its text runs from start to at and may
// not pass limit. The carriage-control blank that would lead it is never written, so it is
// not stored either. Kept in values, not in the run, so that the byte stores of assembly
// cannot make the compiler reload it.
struct Assembly {
  char* start;
  char* at;
  char* limit;
};

[[gnu::noinline]] std::int32_t read_number_in_full(Run& run,
                                                   std::span<const char, number_field_width> field) {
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

// Room for count more characters, or the line would pass its last column.
[[gnu::always_inline]] inline char* reserve(Run& run, Assembly& line, std::int64_t count) {
  if (count > line.limit - line.at) stop(run, script_error_message);
  char* at = line.at;
  line.at += count;
  return at;
}

// Columns first to last of the record; columns outside the record read as blanks.
[[gnu::always_inline]] inline void place_record_columns(Run& run, Assembly& line, std::string_view record, std::int32_t first,
                          std::int32_t last) {
  const std::int64_t count = std::int64_t{last} - first + 1;
  char* at = reserve(run, line, count);
  const auto record_length = static_cast<std::int64_t>(record.size());
  if (first >= 1 && last <= record_length) {
    copy_bytes(at, record.data() + (first - 1), static_cast<std::size_t>(count));
    return;
  }
  const std::int64_t from = std::max<std::int64_t>(first, 1);
  const std::int64_t through = std::min<std::int64_t>(last, record_length);
  const auto before = static_cast<std::size_t>(std::min(from - first, count));
  const auto inside = static_cast<std::size_t>(std::max<std::int64_t>(through - from + 1, 0));
  std::memset(at, blank, before);
  if (inside > 0) std::memcpy(at + before, record.data() + (from - 1), inside);
  std::memset(at + before + inside, blank, static_cast<std::size_t>(count) - before - inside);
}

[[gnu::always_inline]] inline void place_range(Run& run, Assembly& line, std::string_view record, const ScriptEntry& entry,
                 bool quoted) {
  const std::int32_t first = read_number(run, first_number_field(entry));
  const std::int32_t last = read_number(run, second_number_field(entry));
  if (last < first - 1) stop(run, script_error_message);
  if (!quoted) {
    place_record_columns(run, line, record, first, last);
    return;
  }
  // The whole piece must fit before any of it is placed.
  if (std::int64_t{last} - first + 3 > line.limit - line.at) stop(run, script_error_message);
  *line.at++ = quote;
  place_record_columns(run, line, record, first, last);
  *line.at++ = quote;
}

[[gnu::always_inline]] inline void place_literal(Run& run, Assembly& line, const ScriptEntry& entry) {
  const std::int32_t length = read_number(run, first_number_field(entry));
  if (length < 0 || length > largest_literal) stop(run, script_error_message);
  copy_bytes(reserve(run, line, length), entry.data(), static_cast<std::size_t>(length));
}

[[gnu::always_inline]] inline void place_counter(Run& run, Assembly& line,
                                                 const ScriptEntry& entry, const Counter& counter) {
  const std::int32_t width = read_number(run, first_number_field(entry));
  if (width < 0) stop(run, script_error_message);
  char* at = reserve(run, line, width);
  // A width above the counter's seven columns shows all of them, blanks in front.
  const auto shown = std::min<std::size_t>(static_cast<std::size_t>(width), counter.text.size());
  const std::size_t padding = static_cast<std::size_t>(width) - shown;
  if (padding > 0) std::memset(at, blank, padding);
  const char* digits = counter.text.data() + counter.text.size() - shown;
  for (std::size_t k = 0; k < shown; ++k) at[padding + k] = digits[k];
}

void begin_assembly(Run& run, Assembly& line) {
  line.start = begin_line(run);
  line.at = line.start;
  line.limit = line.start + assembled_line_limit;
}

void complete_line(Run& run, Assembly& line) {
  count_one(run.line_number);
  finish_line(run, static_cast<std::size_t>(line.at - line.start));
  begin_assembly(run, line);
}

}  // namespace

void transform_records(Run& run) {
  set_counter(run.record_number, 0);
  set_counter(run.line_number, 1);
  const std::span<const ScriptEntry> entries(run.entry_table.entries.data(),
                                             static_cast<std::size_t>(run.entry_table.count));
  const bool separated = run.separator_flag;
  const char separator = run.separator;
  Assembly line;
  begin_assembly(run, line);

  while (const std::optional<std::string_view> read =
             read_line(run, run.data_file, run.text_buffer)) {
    const std::string_view record = *read;
    count_one(run.record_number);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const ScriptEntry& entry = entries[i];
      switch (command(entry)) {
        case literal_command:
          place_literal(run, line, entry);
          break;
        case record_number_command:
          place_counter(run, line, entry, run.record_number);
          break;
        case line_number_command:
          place_counter(run, line, entry, run.line_number);
          break;
        case range_command:
          place_range(run, line, record, entry, false);
          break;
        case quoted_range_command:
          place_range(run, line, record, entry, true);
          break;
        case line_break_command:
          complete_line(run, line);
          break;
        default:
          break;
      }
      if (separated && i + 1 != entries.size()) *reserve(run, line, 1) = separator;
    }
    complete_line(run, line);
  }
}

}  // namespace zel
