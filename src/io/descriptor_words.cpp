#include "io/descriptor_words.h"

#include <limits>

namespace zel {

namespace {

constexpr unsigned bits_per_byte = 8;

unsigned byte_at(std::string_view bytes, std::size_t k) {
  return static_cast<unsigned char>(bytes[k]);
}

// Whether the form reads start as records. A start cut off from the rest of the data may end
// anywhere, but must hold one whole record at least, or it tells nothing.
bool frames(std::string_view start, bool whole_data, DescriptorForm form) {
  const std::size_t size = start.size();
  constexpr std::size_t unbounded = std::numeric_limits<std::size_t>::max();
  std::size_t block_end = form.blocked ? 0 : unbounded;
  std::size_t at = 0;
  std::size_t records = 0;
  for (;;) {
    if (at == size) return records > 0;
    if (size - at < descriptor_word_size) return !whole_data && records > 0;
    const std::optional<std::size_t> length = described_length(start.substr(at), form);
    if (!length) return false;
    at += descriptor_word_size;
    if (at - descriptor_word_size == block_end) {  // a block descriptor word
      block_end = at + *length;
      if (whole_data && block_end > size) return false;
      continue;
    }
    if (block_end != unbounded && (at > block_end || block_end - at < *length)) return false;
    if (size - at < *length) return !whole_data && records > 0;
    at += *length;
    ++records;
  }
}

}  // namespace

std::optional<std::size_t> described_length(std::string_view word, DescriptorForm form) {
  // The mainframe puts the length in the first half and zeros in the second; some systems
  // write the word as one 32-bit number, or that reversed, and the length comes second. A
  // word whose two halves both hold bytes is no word.
  const bool length_first = word[2] == 0 && word[3] == 0;
  if (!length_first && (word[0] != 0 || word[1] != 0)) return std::nullopt;
  const std::size_t at = length_first ? 0 : 2;
  const bool big = form.order == ByteOrder::big;
  const unsigned high = byte_at(word, at + (big ? 0 : 1));
  const unsigned low = byte_at(word, at + (big ? 1 : 0));
  const std::size_t counted = (std::size_t{high} << bits_per_byte) | low;
  if (!form.counts_word) return counted;
  if (counted < descriptor_word_size) return std::nullopt;
  return counted - descriptor_word_size;
}

std::vector<DescriptorForm> forms_that_frame(std::string_view start, bool whole_data) {
  std::vector<DescriptorForm> fitting;
  for (const ByteOrder order : {ByteOrder::big, ByteOrder::little}) {
    for (const bool counts_word : {true, false}) {
      // Blocks of one record each read as records too, whose text begins with a word: where
      // blocks frame the start, they are what the file holds.
      if (frames(start, whole_data, {order, counts_word, true})) {
        fitting.push_back({order, counts_word, true});
      } else if (frames(start, whole_data, {order, counts_word, false})) {
        fitting.push_back({order, counts_word, false});
      }
    }
  }
  return fitting;
}

}  // namespace zel
