#include "text/fixed_text.h"

#include <algorithm>
#include <cstring>

namespace zel {

std::int32_t trimmed_length(std::string_view text) {
  const std::size_t last = text.find_last_not_of(blank);
  return last == std::string_view::npos ? 0 : static_cast<std::int32_t>(last + 1);
}

void assign_text(std::span<char> destination, std::string_view source) {
  const std::size_t copied = std::min(destination.size(), source.size());
  // memmove gives the forward copy's result for the one overlap allowed, and is safe for any.
  if (copied > 0) std::memmove(destination.data(), source.data(), copied);
  fill_blanks(destination.subspan(copied));
}

}  // namespace zel
