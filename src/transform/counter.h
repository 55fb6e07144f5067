// The record number and the line number, each with its text as the 7-column field write
// gives it, kept up to date as the counter grows, so showing it is a copy, not a conversion.
#pragma once

#include <array>
#include <cstdint>

#include "text/integer_field.h"

namespace zel::script {

struct Counter {
  std::int32_t value = 0;
  std::array<char, counter_text_width> text;
};

void set_counter(Counter& counter, std::int32_t value);

// One more with a carry, past seven digits, or at the top.
void count_one_in_full(Counter& counter);

// One more; a counter stops at the largest 32-bit value rather than overflow. Nine counts in
// ten change only the last digit.
inline void count_one(Counter& counter) {
  char& last_digit = counter.text.back();
  if (last_digit >= '0' && last_digit < '9' && counter.value >= 0) {
    ++last_digit;
    ++counter.value;
    return;
  }
  count_one_in_full(counter);
}

}  // namespace zel::script
