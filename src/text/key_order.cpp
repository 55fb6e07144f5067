#include "text/key_order.h"

#include <algorithm>

namespace zel {

std::vector<std::size_t> key_order(std::span<const std::uint64_t> keys) {
  std::vector<std::size_t> order(keys.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  // The position breaks ties: a stable order from the plain sort, whose code is the smaller.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return keys[a] != keys[b] ? keys[a] < keys[b] : a < b;
  });
  return order;
}

}  // namespace zel
