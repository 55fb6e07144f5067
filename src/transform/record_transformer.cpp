#include "transform/record_transformer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "io/early_end.h"
#include "io/line_input.h"
#include "io/output_line_writer.h"
#include "script/compiled_script.h"
#include "script/entry_table.h"
#include "script/script_syntax.h"
#include "text/fixed_text.h"
#include "text/integer_field.h"
#include "text/small_copy.h"
#include "transform/counter.h"

namespace zel {

namespace {

// What three columns can hold bounds every piece: -99 to 999.
constexpr std::int32_t smallest_number = -99;
constexpr std::int32_t largest_number = 999;
constexpr std::uint32_t largest_range = largest_number - smallest_number + 1;
constexpr std::uint32_t largest_literal = entry_width;
// The room past a line's last column that lets a piece be placed before the length is checked.
constexpr std::uint32_t largest_piece = largest_range + 2 + 1;  // quotes and a separator

[[gnu::noinline]] std::int32_t read_number_in_full(
    std::span<const char, number_field_width> field) {
  const std::optional<std::int32_t> value = read_field_in_full(field);
  if (!value) throw Stop{script_error_message};
  return *value;
}

[[gnu::always_inline]] inline std::int32_t read_number(
    std::span<const char, number_field_width> field) {
  std::int32_t value;
  if (read_plain_field(field, value)) return value;
  return read_number_in_full(field);
}

// Each place_ function puts one entry's piece at `at` and returns the position after it. The
// room past the line's last column takes any one piece, so the length of the line is
// checked once per entry, not per piece.

// Columns first to last of the record where some lie outside it, as blanks there; or the stop
// when they do not form a range. Kept out of line: records rarely ask for it.
[[gnu::noinline]] char* place_columns_in_full(char* at, std::string_view record, std::int32_t first,
                                              std::int32_t last) {
  const std::int64_t count = std::int64_t{last} - first + 1;
  if (count < 0 || count > largest_range) throw Stop{script_error_message};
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
[[gnu::always_inline]] inline char* place_columns(char* at, std::string_view record,
                                                  std::int32_t first, std::int32_t last) {
  // Within the record, and last at least first - 1: the piece is a plain copy.
  if (first >= 1 && last <= static_cast<std::int32_t>(record.size()) && last >= first - 1) {
    const auto count = static_cast<std::size_t>(last - first + 1);
    copy_bytes(at, record.data() + (first - 1), count);
    return at + count;
  }
  return place_columns_in_full(at, record, first, last);
}

[[gnu::always_inline]] inline char* place_range(char* at, std::string_view record,
                                                const ScriptEntry& entry, bool quoted) {
  // Both columns are read before anything of the piece is placed; the stop for columns that
  // do not form a range comes before the opening quote too.
  const std::int32_t first = read_number(first_number_field(entry));
  const std::int32_t last = read_number(second_number_field(entry));
  if (!quoted) return place_columns(at, record, first, last);
  if (last < first - 1) throw Stop{script_error_message};
  *at = quote;
  at = place_columns(at + 1, record, first, last);
  *at = quote;
  return at + 1;
}

[[gnu::always_inline]] inline char* place_literal(char* at, const ScriptEntry& entry) {
  const auto length = static_cast<std::uint32_t>(read_number(first_number_field(entry)));
  if (length > largest_literal) throw Stop{script_error_message};  // negative ones included
  copy_bytes(at, entry.data(), length);
  return at + length;
}

[[gnu::always_inline]] inline char* place_counter(char* at, const ScriptEntry& entry,
                                                  const Counter& counter) {
  const auto width = static_cast<std::uint32_t>(read_number(first_number_field(entry)));
  if (width > largest_range) throw Stop{script_error_message};  // negative ones included
  // A width above the counter's seven columns shows all of them, blanks in front.
  const std::size_t shown = std::min<std::size_t>(width, counter.text.size());
  const std::size_t padding = width - shown;
  if (padding > 0) std::memset(at, blank, padding);
  copy_few_bytes(at + padding, counter.text.data() + counter.text.size() - shown, shown);
  return at + width;
}

// What the loop carries from record to record: the lines it writes and the two counters,
// which run on over the whole data file.
struct Transformation {
  OutputLines& output;
  Counter record_number;
  Counter line_number;
};

// Writes the line assembled from start to at, and begins the next one.
[[gnu::always_inline]] inline char* complete_line(Transformation& state, char* start, char* at) {
  count_one(state.line_number);
  finish_line(state.output, static_cast<std::size_t>(at - start));
  return begin_line(state.output, largest_piece);
}

// Places one entry's piece at `at` and returns the position after it; a line break entry
// writes the line and moves start to the next one.
[[gnu::always_inline]] inline char* evaluate_entry(Transformation& state, char*& start, char* at,
                                                   std::string_view record,
                                                   const ScriptEntry& entry) {
  switch (command(entry)) {
    case literal_command:
      return place_literal(at, entry);
    case record_number_command:
      return place_counter(at, entry, state.record_number);
    case line_number_command:
      return place_counter(at, entry, state.line_number);
    case range_command:
      return place_range(at, record, entry, false);
    case quoted_range_command:
      return place_range(at, record, entry, true);
    case line_break_command:
      start = complete_line(state, start, at);
      return start;
    default:
      return at;
  }
}

// A line that has passed its last column is not written.
[[gnu::always_inline]] inline void check_length(const char* start, const char* at) {
  if (at - start > static_cast<std::ptrdiff_t>(assembled_line_limit)) {
    throw Stop{script_error_message};
  }
}

}  // namespace

void transform_records(const CompiledScript& script, InputFile& data_file,
                       std::span<char> record_buffer, OutputLines& output) {
  Transformation state{output, {}, {}};
  set_counter(state.record_number, 0);
  set_counter(state.line_number, 1);
  const EntryTable& table = script.entry_table;
  const std::span<const ScriptEntry> entries(table.entries.data(),
                                             static_cast<std::size_t>(table.count));
  // Every entry but the last is followed by the separator, when there is one.
  const bool separated = script.separator.flag && !entries.empty();
  const std::span<const ScriptEntry> separated_entries =
      separated ? entries.first(entries.size() - 1) : entries.first(0);
  const char separator = script.separator.character;
  char* start = begin_line(output, largest_piece);

  while (const std::optional<std::string_view> read = read_line(data_file, record_buffer)) {
    const std::string_view record = *read;
    count_one(state.record_number);
    char* at = start;
    if (separated) {
      for (const ScriptEntry& entry : separated_entries) {
        at = evaluate_entry(state, start, at, record, entry);
        *at++ = separator;
        check_length(start, at);
      }
      at = evaluate_entry(state, start, at, record, entries.back());
      check_length(start, at);
    } else {
      for (const ScriptEntry& entry : entries) {
        at = evaluate_entry(state, start, at, record, entry);
        check_length(start, at);
      }
    }
    start = complete_line(state, start, at);
  }
}

}  // namespace zel
