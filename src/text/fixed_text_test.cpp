/*
 * Tests trimmed_length and assign_text on small literal buffers. The assign cases cut both source
 * and destination out of one string by 1-based positions, then compare that whole string, so a
 * byte written outside the destination shows up as well.
 */
#include "text/fixed_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zel {
namespace {

using namespace std::string_view_literals;

TEST(TrimmedLength, OnlyTheBlankIsTrimmed) {
  const struct {
    const char* what;
    // A view with its own length, so the case that begins with a NUL keeps all five bytes.
    std::string_view text;
    std::int32_t length;
  } cases[] = {
      {"width 0", "", 0},
      {"blanks only", "     ", 0},
      {"letters then blanks", "ab   ", 2},
      {"a tab counts", "a\t   ", 2},
      {"a NUL counts", "\0    "sv, 1},
      {"leading blanks count", "  x  ", 3},
      {"full buffer", "abcde", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(trimmed_length(c.text), c.length);
  }
}

// Positions are counted from 1; source and destination are parts of the same buffer, so the
// overlapping cases and the separate ones go through the same call.
struct AssignCase {
  const char* what;
  std::string_view before;
  std::size_t destination_first;
  std::size_t destination_length;
  std::size_t source_first;
  std::size_t source_length;
  std::string_view after;
};

// In the overlap with blank fill, "234" moves to the front and four blanks fill the width of 7,
// covering the source's old place; "789" lies beyond it and stays.
TEST(AssignText, CutFillAndForwardOverlap) {
  const AssignCase cases[] = {
      {"cut to the destination", "xxx|abcdef", 1, 3, 5, 6, "abc|abcdef"},
      {"blank fill", "xxxxx|abc", 1, 5, 7, 3, "abc  |abc"},
      {"empty source blanks all", "xxxxx|", 1, 5, 7, 0, "     |"},
      {"empty destination untouched", "xxxxx|ab", 3, 0, 7, 2, "xxxxx|ab"},
      {"overlap, destination first", "0123456789ABC", 1, 7, 4, 7, "3456789789ABC"},
      {"overlap with blank fill", "0123456789", 1, 7, 3, 3, "234    789"},
      {"onto itself", "abcdef", 2, 4, 2, 4, "abcdef"},
  };
  for (const AssignCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string buffer(c.before);
    const std::span<char> whole(buffer);
    // Positions become indexes by subtracting 1. An empty source may start just past the end, as
    // position 7 of six bytes does: substr allows an offset equal to the size.
    assign_text(whole.subspan(c.destination_first - 1, c.destination_length),
                std::string_view(buffer).substr(c.source_first - 1, c.source_length));
    EXPECT_EQ(buffer, c.after);
  }
}

}  // namespace
}  // namespace zel
