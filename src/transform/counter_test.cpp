#include "transform/counter.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace zel::script {
namespace {

std::string field_write(std::int32_t value) {
  std::array<char, counter_text_width> text;
  write_field(value, text);
  return {text.begin(), text.end()};
}

// Counting by one must show what the field write shows, over every carry and past the seven
// columns, and must stop at the largest value instead of overflowing.
TEST(Counter, TextFollowsTheFieldWriteAcrossCarries) {
  constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();
  for (const std::int32_t start : {-3, 0, 1, 8, 98, 998, 99998, 9999990, largest - 2}) {
    Counter counter;
    set_counter(counter, start);
    for (int step = 0; step < 13; ++step) {
      const std::int32_t expected = start > largest - step ? largest : start + step;
      ASSERT_EQ(counter.value, expected) << "from " << start;
      ASSERT_EQ(std::string(counter.text.begin(), counter.text.end()), field_write(expected))
          << "from " << start << " after " << step;
      count_one(counter);
    }
  }
}

}  // namespace
}  // namespace zel::script
