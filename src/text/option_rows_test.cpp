#include "text/option_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace zel {
namespace {

// Each group under its heading, a blank line between groups; a row without a sentence of its
// own neither listed nor opening a group; a name too long for the gap on a line of its own, and
// a sentence's further lines indented to the sentence column.
TEST(OptionLines, ListEachGroupUnderItsHeading) {
  constexpr std::array<OptionRow, 5> rows = {{
      {.name = "--in", .value = " F", .group = "Input", .help = "read F"},
      {.name = "--long-named-one", .group = "Input", .help = "first line\nsecond line"},
      {.name = "--out", .group = "Output", .told_with = "--in"},
      {.name = "-h", .group = "Output"},
      {.name = "--lf", .group = "Output", .help = "end rows with LF"},
  }};
  std::string text;
  append_option_lines(text, rows, 10);
  EXPECT_EQ(text,
            "Input:\n"
            "  --in F  read F\n"
            "  --long-named-one\n"
            "          first line\n"
            "          second line\n"
            "\n"
            "Output:\n"
            "  --lf    end rows with LF\n");
}

}  // namespace
}  // namespace zel
