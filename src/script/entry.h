// What one entry of the compiled script does, decoded once from its 27 columns by
// decode_entry (entry_table.h). The record plan and zel-check read this and never the
// columns, so each rule for what an entry means (a width's bounds, when a literal cannot be
// placed) is written once, in the decoding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "text/integer_field.h"

namespace zel::script {

inline constexpr std::size_t entry_width = 27;
inline constexpr std::size_t entry_table_size = 200;
// A literal's characters before this column stand in its entry as written; the command and
// the length overwrite those from here to the end of the first number field.
inline constexpr std::size_t command_column = 21;
inline constexpr std::size_t literal_overwritten_end = command_column + number_field_width;

enum class EntryKind : std::uint8_t {
  range,          // record columns
  quoted_range,   // record columns in double quotes
  literal,        // its own characters
  record_number,  // a counter
  line_number,    // a counter
  line_break,
  nothing,  // a command column that places nothing
};

// Why the run stops when the first record reaches an entry.
enum class StopCause : std::uint8_t {
  none,
  unreadable_number,    // a number field does not read as a number
  not_a_range,          // the last column lies before the first column less one
  literal_too_long,     // a literal's length is below 0 or above the entry's 27 columns
  width_out_of_bounds,  // a counter's width is below 0
  line_too_long,        // the plan's own: the piece takes its line past the last column
};

using NumberField = std::array<char, number_field_width>;

struct Entry {
  EntryKind kind = EntryKind::nothing;
  StopCause stop = StopCause::none;  // never line_too_long, which depends on the line
  // As their number fields read, where they do: a range's first and last record column, a
  // counter's width in columns or a literal's length in characters.
  std::optional<std::int32_t> first_column;
  std::optional<std::int32_t> last_column;
  std::optional<std::int32_t> width;
  // A literal's characters as they are placed: the first `width` of its entry.
  std::array<char, entry_width> characters{};
  // The number fields and the command column as compiled, for saying what does not read.
  NumberField first_field{};
  NumberField second_field{};
  char command = ' ';

  bool operator==(const Entry&) const = default;
};

inline bool places_columns(const Entry& entry) {
  return entry.kind == EntryKind::range || entry.kind == EntryKind::quoted_range;
}

// A literal's characters, when it can be placed; empty otherwise.
inline std::string_view literal_text(const Entry& entry) {
  if (entry.kind != EntryKind::literal || entry.stop != StopCause::none) return {};
  return {entry.characters.data(), static_cast<std::size_t>(*entry.width)};
}

// What two entries do is the same: their kind and their numbers.
inline bool does_the_same(const Entry& a, const Entry& b) {
  return a.kind == b.kind && a.first_column == b.first_column && a.last_column == b.last_column &&
         a.width == b.width;
}

}  // namespace zel::script
