#include "text/key_order.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel {
namespace {

TEST(KeyOrder, SortsByKeyAndKeepsTheOrderOfEqualKeys) {
  struct Case {
    std::vector<std::uint64_t> keys;
    std::vector<std::size_t> order;
  };
  const Case cases[] = {
      {{}, {}},
      {{7}, {0}},
      {{3, 1, 2}, {1, 2, 0}},
      // More than a few, so that the sort does not only insert: ties stay in place.
      {{5, 0, 5, 0, 5, 0, 5, 0, 5, 0, 5, 0, 5, 0, 5, 0, 5, 0, 5, 0, 1, UINT64_MAX, 1},
       {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 20, 22, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 21}},
  };
  for (const Case& c : cases) EXPECT_EQ(key_order(c.keys), c.order);
}

}  // namespace
}  // namespace zel
