/*
 * Feeds byte strings to note_bytes in pieces of a chosen size, ends them with end_noting, and
 * checks what HiddenBytes then holds: the mark, the cut lines and the limits on what is kept.
 */
#include "io/hidden_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zel {
namespace {

// The same bytes give the same notes however the reads split them.
HiddenBytes noted_in_reads_of(std::string_view bytes, std::size_t read_size) {
  HiddenBytes hidden;
  for (std::size_t at = 0; at < bytes.size(); at += read_size) {
    note_bytes(hidden, bytes.substr(at, read_size));
  }
  // Closes a last line that has no line feed; without this call its cut would never reach
  // cut_lines.
  end_noting(hidden);
  return hidden;
}

TEST(HiddenBytes, TheSameNotesForEverySplitOfTheReads) {
  // The literal is split after the mark because a 1 right behind \xbf would be taken as part of
  // the hex escape.
  const std::string bytes =
      "\xef\xbb\xbf"
      "1:2\r\n3:4\r5:6\n7:8\r\n9\r\r x";
  for (std::size_t read_size = 1; read_size <= bytes.size(); ++read_size) {
    SCOPED_TRACE(read_size);
    const HiddenBytes hidden = noted_in_reads_of(bytes, read_size);
    EXPECT_TRUE(hidden.byte_order_mark);
    ASSERT_EQ(hidden.cut_lines.size(), 2u);  // a CR right before the line feed cuts nothing
    EXPECT_EQ(hidden.cut_lines[0].line, 2u);
    EXPECT_EQ(hidden.cut_lines[0].column, 4u);
    EXPECT_EQ(hidden.cut_lines[0].rest, "5:6");
    EXPECT_EQ(hidden.cut_lines[1].line, 4u);  // the last line needs no line feed
    EXPECT_EQ(hidden.cut_lines[1].column, 2u);
    EXPECT_EQ(hidden.cut_lines[1].rest, "\r x");
  }
}

TEST(HiddenBytes, AByteOrderMarkOnlyWhenAllThreeBytesBeginTheFile) {
  // Two right bytes leave the flag set until end_noting clears it. A wrong byte clears it at once,
  // and a mark after that cannot set it again.
  for (const std::string_view bytes : {"\xef\xbb",
                                       "\xef\xbb"
                                       "x",
                                       "x\xef\xbb\xbf", ""}) {
    SCOPED_TRACE(bytes.size());
    EXPECT_FALSE(noted_in_reads_of(bytes, 1).byte_order_mark);
  }
  EXPECT_TRUE(noted_in_reads_of("\xef\xbb\xbf", 2).byte_order_mark);
}

TEST(HiddenBytes, FixedMemoryForAnyNumberOfCutLinesAndAnyLength) {
  // Each line takes 503 bytes, so reads of 4096 split some of them. Of the 105 cut lines, 100 are
  // kept and 5 only counted.
  std::string bytes;
  for (std::size_t k = 0; k < kept_cut_lines + 5; ++k)
    bytes += "a\r" + std::string(500, 'b') + "\n";
  const HiddenBytes hidden = noted_in_reads_of(bytes, 4096);
  ASSERT_EQ(hidden.cut_lines.size(), kept_cut_lines);
  EXPECT_EQ(hidden.more_cut_lines, 5u);
  EXPECT_EQ(hidden.cut_lines.back().line, kept_cut_lines);
  EXPECT_EQ(hidden.cut_lines[0].rest, std::string(kept_hidden_bytes, 'b'));
  EXPECT_TRUE(hidden.cut_lines[0].rest_cut);
}

}  // namespace
}  // namespace zel
