/*
 * Checks that changing and comparing case affects ASCII letters alone.
 */
#include "text/ascii.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(AsciiCase, FoldsAsciiLettersAlone) {
  EXPECT_EQ(upper_case("pic s9(4) comp-3"), "PIC S9(4) COMP-3");
  EXPECT_EQ(lower_case("Name_2 \xC3\x84"), "name_2 \xC3\x84");
  EXPECT_TRUE(same_without_case("CP1252", "cp1252"));
  EXPECT_FALSE(same_without_case("cp1252", "cp125"));
  // These UTF-8 letters differ only in case, yet must compare unequal.
  EXPECT_FALSE(same_without_case("\xC3\x84", "\xC3\xA4"));
}

}  // namespace
}  // namespace zel
