// The 4-byte words before variable records (record descriptor words) and before blocks of
// them (block descriptor words): a length in two bytes, then two zero bytes, or those two
// bytes first. Systems differ in the length's byte order, in its half of the word and in
// whether it counts the word's own four bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace zel {

inline constexpr std::size_t descriptor_word_size = 4;

enum class ByteOrder : unsigned char { big, little };

struct DescriptorForm {
  ByteOrder order = ByteOrder::big;
  bool counts_word = true;  // the length counts the word's own four bytes
  bool blocked = false;     // records come in blocks, each after a block descriptor word
  bool operator==(const DescriptorForm&) const = default;
};

// The bytes that follow the word, or nothing where it gives no length this form can have.
// word holds at least descriptor_word_size bytes.
std::optional<std::size_t> described_length(std::string_view word, DescriptorForm form);

// Of the forms, blocked or not, those that read start as whole records up to its end, where
// start is the whole data, or up to where start is cut off otherwise.
std::vector<DescriptorForm> forms_that_frame(std::string_view start, bool whole_data);

}  // namespace zel
