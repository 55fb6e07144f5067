// The order of items by a key each, for the listings that sort a layout's fields or a
// script's warnings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zel {

// The positions 0 to keys.size() - 1, by their keys, equal keys in the order they stand in.
// Out of line and for one key type, so that every sort shares one copy of the sorting code,
// which the WebAssembly build counts.
std::vector<std::size_t> key_order(std::span<const std::uint64_t> keys);

}  // namespace zel
