/*
 * Compares joined and counted texts with literal expectations, mixing the kinds of piece in one
 * call.
 */
#include "text/joined_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace zel {
namespace {

TEST(JoinedText, TextsCharactersAndNumbersOfEveryWidth) {
  const std::string owned = "owned";
  EXPECT_EQ(joined({"a", std::string_view("b"), owned, ':', std::size_t{0}, -1, 42u}),
            "abowned:0-142");
  // Both 64-bit extremes take 20 characters, the sign and 19 digits here and 20 digits below,
  // which fills a piece's digit array.
  EXPECT_EQ(joined({std::numeric_limits<std::int64_t>::min()}), "-9223372036854775808");
  EXPECT_EQ(joined({std::numeric_limits<std::uint64_t>::max()}), "18446744073709551615");
  EXPECT_EQ(joined({std::numeric_limits<std::int32_t>::min(), ' ',
                    std::numeric_limits<std::uint16_t>::max()}),
            "-2147483648 65535");
  std::string out = "kept ";
  // No pieces leave out as it was, and the next call adds to it.
  append_joined(out, {});
  append_joined(out, {"and ", 2});
  EXPECT_EQ(out, "kept and 2");
}

TEST(Counted, OneAndOthersWithTheirPlural) {
  EXPECT_EQ(counted(1, "record"), "1 record");
  EXPECT_EQ(counted(0, "record"), "0 records");
  EXPECT_EQ(counted(2, {"entry", "entries"}), "2 entries");
  EXPECT_EQ(counted(1, {"entry", "entries"}), "1 entry");
}

}  // namespace
}  // namespace zel
