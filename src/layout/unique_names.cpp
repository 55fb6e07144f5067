/*
 * Gives out names that differ even with ASCII case folded; a reservation binds only the take calls
 * after it.
 */
#include "layout/unique_names.h"

#include "text/ascii.h"
#include "text/joined_text.h"

namespace zel::layout {

namespace {

// Only ASCII letters are folded: other scripts fold differently from one database to another.
std::string folded(std::string_view name) {
  return lower_case(name);
}

}  // namespace

void UniqueNames::reserve(std::string_view name) {
  reserved_.insert(folded(name));
}

std::string UniqueNames::take(std::string_view name) {
  std::string key = folded(name);
  // Reservations are not consulted here, so a reserved name can still be taken as it stands.
  if (taken_.insert(key).second) return std::string(name);
  constexpr std::size_t first_suffix = 2;
  const auto next = next_suffix_.try_emplace(std::move(key), first_suffix).first;
  for (std::size_t& suffix = next->second;; ++suffix) {
    std::string suffixed = joined({name, "_", suffix});
    std::string suffixed_key = folded(suffixed);
    if (reserved_.contains(suffixed_key) || !taken_.insert(std::move(suffixed_key)).second) {
      continue;
    }
    // The return skips the loop's increment: after a, A yields A_2 and leaves 3 for the next a.
    ++suffix;
    return suffixed;
  }
}

}  // namespace zel::layout
