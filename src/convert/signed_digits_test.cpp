// Stored numbers are written by their own short path; it must write what the general number
// writer writes for the same text.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "convert/number_value.h"

namespace zel::layout {
namespace {

std::string through(bool general, const std::string& text, unsigned decimals) {
  std::array<char, 64> out{};
  char* const end = general ? write_number(text, decimals, false, out.data())
                            : write_signed_digits(text, decimals, out.data());
  return end == nullptr ? "none" : std::string(out.data(), end);
}

TEST(SignedDigits, WriteWhatTheNumberWriterWrites) {
  // Every sign and digit string of up to five digits from 0, 1 and 9, with up to six places:
  // fewer digits than places, all zeros, leading zeros before and after the point.
  std::vector<std::string> digit_strings = {"0", "1", "9"};
  for (std::size_t k = 0; k < digit_strings.size(); ++k) {
    if (digit_strings[k].size() == 5) continue;
    for (const char digit : {'0', '1', '9'}) digit_strings.push_back(digit_strings[k] + digit);
  }
  for (const std::string& digits : digit_strings) {
    for (const char sign : {'+', '-'}) {
      for (unsigned decimals = 0; decimals <= 6; ++decimals) {
        const std::string text = sign + digits;
        EXPECT_EQ(through(false, text, decimals), through(true, text, decimals))
            << text << " with " << decimals << " places";
      }
    }
  }
}

}  // namespace
}  // namespace zel::layout
