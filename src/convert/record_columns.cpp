#include "convert/record_columns.h"

namespace zel::layout {

CharacterColumns map_columns(std::string_view record, std::span<std::uint32_t> room) {
  const std::size_t most = room.size() - 1;
  const std::size_t size = record.size();
  std::size_t at = 0;
  std::size_t column = 0;
  while (column < most && at < size) {
    // Even these records are mostly ASCII: a word of it is eight columns of a byte each.
    if (column + word_bytes <= most && at + word_bytes <= size &&
        (word_at(record.data() + at) & every_byte_high) == 0) {
      for (std::size_t k = 0; k < word_bytes; ++k) {
        room[column + k] = static_cast<std::uint32_t>(at + k);
      }
      column += word_bytes;
      at += word_bytes;
      continue;
    }
    room[column++] = static_cast<std::uint32_t>(at);
    at += character_size(record.substr(at));
  }
  room[column] = static_cast<std::uint32_t>(at);
  return {room.first(column + 1)};
}

}  // namespace zel::layout
