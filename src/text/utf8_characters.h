// Characters of UTF-8 text, where a byte that is not UTF-8 counts as one: how a producer that
// pads by characters counts a record's columns.
#pragma once

#include <cstddef>
#include <string_view>

namespace zel {

// The bytes of the character at the start of text, which is not empty.
std::size_t character_size(std::string_view text);

std::size_t count_characters(std::string_view text);

}  // namespace zel
