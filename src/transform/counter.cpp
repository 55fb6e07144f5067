#include "transform/counter.h"

#include <limits>

namespace zel::script {

namespace {

constexpr std::int32_t largest_shown = 9999999;

}  // namespace

void set_counter(Counter& counter, std::int32_t value) {
  counter.value = value;
  write_field(value, counter.text);
}

void count_one_in_full(Counter& counter) {
  if (counter.value == std::numeric_limits<std::int32_t>::max()) return;
  ++counter.value;
  if (counter.value > largest_shown || counter.value <= 0) {
    // Past seven digits the text is all asterisks; a counter not above zero is rare enough
    // to be written in full.
    write_field(counter.value, counter.text);
    return;
  }
  // Carry from the right, as on an odometer: the text holds value - 1, right-justified.
  std::size_t at = counter.text.size();
  while (counter.text[--at] == '9') counter.text[at] = '0';
  counter.text[at] = counter.text[at] == ' ' ? '1' : static_cast<char>(counter.text[at] + 1);
}

}  // namespace zel::script
