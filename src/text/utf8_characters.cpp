/*
 * Steps through text by whole characters, taking one byte where utf8_sequence_length gives 0, so
 * that malformed input still moves the count forward.
 */
#include "text/utf8_characters.h"

#include "text/code_pages.h"

namespace zel {

std::size_t character_size(std::string_view text) {
  if (static_cast<unsigned char>(text[0]) < first_upper_byte) return 1;
  const std::size_t size = utf8_sequence_length(text);
  return size == 0 ? 1 : size;
}

std::size_t count_characters(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) at += character_size(text.substr(at));
  return count;
}

}  // namespace zel
