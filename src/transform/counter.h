// The record number and the line number, each with its text as the 7-column field write
// gives it, kept up to date as the counter grows, so showing it is a copy, not a conversion.
#pragma once

#include <array>
#include <cstdint>

#include "text/integer_field.h"

namespace zel {

struct Counter {
  std::int32_t value = 0;
  std::array<char, counter_text_width> text;
};

void set_counter(Counter& counter, std::int32_t value);

// One more; a counter stops at the largest 32-bit value rather than overflow.
void count_one(Counter& counter);

}  // namespace zel
