#include "script/script_parser.h"

#include <memory>
#include <string>

#include "io/early_end.h"
#include "io/stop_messages.h"
#include "script/entry_table.h"
#include "script/script_source_map.h"
#include "script/script_syntax.h"
#include "text/fixed_text.h"
#include "text/integer_field.h"

namespace zel::script {

namespace {

// Where a move puts a number's last character: the last column of its field.
constexpr auto first_number_end =
    static_cast<std::int32_t>(first_field_column + number_field_width - 1);
constexpr auto second_number_end =
    static_cast<std::int32_t>(second_field_column + number_field_width - 1);

// The letter that makes a range a quoted one, in either case.
bool is_m(char c) {
  return c == quoting_mark || c == 'M';
}

bool is_counter_or_line_break(char c) {
  return c == record_number_command || c == line_number_command || c == line_break_command;
}

// Moves columns first to last of the entry so that column last lands in column target,
// from the right, each character as the column holds it at that moment. What would land
// before column 1 is dropped.
void move_columns(ScriptEntry& entry, std::int32_t first, std::int32_t last, std::int32_t target) {
  for (std::int32_t j = last; j >= first; --j) {
    const std::int32_t destination = target - (last - j);
    if (destination >= 1) {
      column(entry, static_cast<std::size_t>(destination)) =
          column(entry, static_cast<std::size_t>(j));
    }
  }
}

void classify_entry(ScriptEntry& entry) {
  const std::string_view text = as_text(entry);
  const std::int32_t length = trimmed_length(text);
  const std::size_t colon_index = text.find(colon);
  const std::int32_t colon_position =
      colon_index == std::string_view::npos ? 0 : static_cast<std::int32_t>(colon_index + 1);

  if (command(entry) == literal_command) return;
  const char first = column(entry, 1);
  if (is_counter_or_line_break(first)) {
    column(entry, command_column) = first;
    move_columns(entry, 2, length, first_number_end);
    return;
  }
  column(entry, command_column) = range_command;
  move_columns(entry, 1, colon_position - 1, first_number_end);
  move_columns(entry, colon_position + 1, length, second_number_end);
  if (is_m(column(entry, 1))) column(entry, command_column) = quoted_range_command;
  if (is_m(column(entry, first_field_column))) column(entry, first_field_column) = blank;
  if (is_m(column(entry, first_field_column + 1))) column(entry, first_field_column + 1) = blank;
}

}  // namespace

void compile_script(std::string_view script_text, EntryTable& table, ScriptSourceMap* source_map) {
  const std::int32_t text_length = trimmed_length(script_text);
  const auto at = [&](std::int32_t position) {
    return script_text[static_cast<std::size_t>(position - 1)];
  };
  const auto part = [&](std::int32_t from, std::int32_t to_before) {
    return script_text.substr(static_cast<std::size_t>(from - 1),
                              static_cast<std::size_t>(to_before - from));
  };

  // Once per item; an item the parser stops in keeps last before first.
  const auto begin_item = [&](std::int32_t first) -> ItemSpan* {
    if (source_map == nullptr) return nullptr;
    ItemSpan& span = source_map->items[source_map->items_begun++];
    span = {first, first - 1, false, false};
    return &span;
  };

  std::int32_t entry_number = 1;
  std::int32_t position = 0;
  for (;;) {
    ++position;
    if (position > text_length) break;
    ItemSpan* const span = begin_item(position);
    if (entry_number > static_cast<std::int32_t>(entry_table_size)) {
      throw Stop{script_error_message};
    }
    ScriptEntry& entry = table.entries[static_cast<std::size_t>(entry_number - 1)];

    if (at(position) != quote) {
      std::int32_t item_stop = text_length + 1;
      for (std::int32_t j = position + 1; j <= text_length; ++j) {
        if (at(j) == item_end) {
          item_stop = j;
          break;
        }
      }
      assign_text(entry, part(position, item_stop));
      if (span != nullptr) span->last = item_stop - 1;
      position = item_stop;
      ++entry_number;
      continue;
    }

    // A literal closes at the first quote directly before a comma.
    ++position;
    std::int32_t close = 0;
    for (std::int32_t j = position; j < text_length; ++j) {
      if (at(j) == quote && at(j + 1) == item_end) {
        close = j;
        break;
      }
    }
    const bool unclosed = close == 0;
    if (close == 0) close = position <= text_length ? text_length : position - 1;
    const bool passes_over = close <= position;
    if (passes_over) {
      // The pair stands right after the opening quote, or there is none: the literal then
      // runs through the next quote, which must not be the last character.
      std::int32_t next_quote = 0;
      for (std::int32_t q = close + 1; q <= text_length; ++q) {
        if (at(q) == quote) {
          next_quote = q;
          break;
        }
      }
      if (next_quote == 0 || next_quote == text_length) throw Stop{missing_quote_message};
      close = next_quote + 1;
    }
    const std::int32_t literal_length = close - position;
    if (span != nullptr) {
      // Through the closing quote; a literal that has none ends before the final comma.
      *span = {position - 1, passes_over ? close - 1 : (unclosed ? close - 1 : close),
               unclosed && !passes_over, passes_over};
    }
    assign_text(entry, part(position, close));
    column(entry, command_column) = literal_command;
    write_field(literal_length,
                std::span<char>(entry).subspan(first_field_column - 1, number_field_width));
    position = close + 1;
    ++entry_number;
  }
  table.count = entry_number - 1;

  for (std::int32_t i = 0; i < table.count; ++i) {
    classify_entry(table.entries[static_cast<std::size_t>(i)]);
  }
}

Entry compile_item(std::string_view item) {
  const auto table = std::make_unique<EntryTable>();
  clear_entry_table(*table);
  compile_script(std::string(item) + item_end, *table);
  return decode_entry(table->entries[0]);
}

WrittenNumbers written_numbers(std::string_view item) {
  if (item.empty()) return {};
  if (is_counter_or_line_break(item.front())) return {{item.substr(1)}, 1};
  if (is_m(item.front())) item.remove_prefix(1);
  const std::size_t colon_at = item.find(colon);
  if (colon_at == std::string_view::npos) return {{item}, 1};
  return {{item.substr(0, colon_at), item.substr(colon_at + 1)}, 2};
}

}  // namespace zel::script
