// The compiled script as zel keeps it: 200 entries of 27 columns. An entry is text, not a
// structure: the command is one column and the numbers are digits in fixed columns.
//
//   columns  1-20  the item as written, or a literal's text
//   column     21  the command
//   columns 22-24  first number field
//   columns 25-27  second number field
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "script/entry.h"
#include "text/integer_field.h"

namespace zel::script {

inline constexpr std::size_t first_field_column = 22;
inline constexpr std::size_t second_field_column = 25;

inline constexpr char range_command = ':';
inline constexpr char quoted_range_command = 'm';
inline constexpr char literal_command = 'C';
inline constexpr char record_number_command = '@';
inline constexpr char line_number_command = '%';
inline constexpr char line_break_command = '\\';

using ScriptEntry = std::array<char, entry_width>;

struct EntryTable {
  std::array<ScriptEntry, entry_table_size> entries;
  std::int32_t count = 0;
};

void clear_entry_table(EntryTable& table);

// What the entry does, as the transformer evaluates it for every record.
Entry decode_entry(const ScriptEntry& columns);

// Column 1 to 27 of an entry.
inline char& column(ScriptEntry& entry, std::size_t position) {
  return entry[position - 1];
}
inline char column(const ScriptEntry& entry, std::size_t position) {
  return entry[position - 1];
}

inline char command(const ScriptEntry& entry) {
  return column(entry, command_column);
}

inline std::span<const char, number_field_width> first_number_field(const ScriptEntry& entry) {
  return std::span<const char, entry_width>(entry)
      .subspan<first_field_column - 1, number_field_width>();
}
inline std::span<const char, number_field_width> second_number_field(const ScriptEntry& entry) {
  return std::span<const char, entry_width>(entry)
      .subspan<second_field_column - 1, number_field_width>();
}

}  // namespace zel::script
