// Where a record's columns are in its bytes. In UTF-8 data a column is a character, as a
// producer that pads by characters counts it; a byte that is not valid UTF-8 stands for one.
// A record of ASCII alone is its own columns, and most records are: they are told apart a word
// at a time, and only the others are mapped.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "convert/field_writer.h"
#include "convert/row_plan.h"
#include "text/byte_words.h"
#include "text/utf8_characters.h"

namespace zel::layout {

// Whether some byte of the text is above ASCII: four words at a time, where most records' bytes
// are, the last four ending where the text does, over bytes already told; a shorter text a word,
// then a byte at a time.
ZEL_ALWAYS_INLINE bool has_upper_byte(std::string_view text) {
  constexpr std::ptrdiff_t block = 4 * word_bytes;
  const char* at = text.data();
  const char* const end = at + text.size();
  const auto four_words = [](const char* from) {
    return (word_at(from) | word_at(from + word_bytes)) |
           (word_at(from + 2 * word_bytes) | word_at(from + 3 * word_bytes));
  };
  std::uint64_t high = 0;
  if (end - at >= block) {
    for (; end - at > block; at += block) high |= four_words(at);
    return ((high | four_words(end - block)) & every_byte_high) != 0;
  }
  for (; end - at >= static_cast<std::ptrdiff_t>(word_bytes); at += word_bytes) {
    high |= word_at(at);
  }
  for (; at < end; ++at) high |= static_cast<unsigned char>(*at);
  return (high & every_byte_high) != 0;
}

// Columns of a record that holds every byte the plan's fields read (RowPlan::reach): no field
// needs cutting to the record's end.
struct WholeColumns {
  [[nodiscard]] static std::string_view field(const WrittenField& field, std::string_view record) {
    return {record.data() + field.first, field.length};
  }
};

// Columns that are the record's bytes.
struct ByteColumns {
  [[nodiscard]] static std::string_view field(const WrittenField& field, std::string_view record) {
    return field_bytes(field, record);
  }
};

// Columns of a record mapped into starts: starts[c] is the byte where column c begins, for
// the columns mapped, and one entry more gives where the last one ends.
struct CharacterColumns {
  std::span<const std::uint32_t> starts;
  [[nodiscard]] std::size_t mapped() const { return starts.size() - 1; }
  [[nodiscard]] std::string_view field(const WrittenField& field, std::string_view record) const {
    if (field.first >= mapped()) return {};
    const std::size_t end = field.first + std::min(field.length, mapped() - field.first);
    return record.substr(starts[field.first], starts[end] - starts[field.first]);
  }
};

// Maps the first columns of record, at most room.size() - 1 of them, into room.
CharacterColumns map_columns(std::string_view record, std::span<std::uint32_t> room);

// The record's length in columns, where the layout reads through extent of them: exact up to
// extent, extent + 1 for any record that goes on past it.
inline std::size_t columns_read(const CharacterColumns& columns, std::string_view record) {
  return columns.mapped() + (columns.starts.back() < record.size() ? 1 : 0);
}

}  // namespace zel::layout
