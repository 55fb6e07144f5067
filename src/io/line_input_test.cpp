/*
 * Writes byte strings to a file, reads them back with read_line until it gives nothing, and
 * compares the lines. The fixture does the opening, reading and closing, so a case is only bytes,
 * expected lines and a width. One table covers how a line's text ends and what counts as padding,
 * the other the places where a line, a carriage return or padding meets the end of the read-ahead.
 * A last test covers a read that fails.
 */
#include "io/line_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/early_end.h"
#include "support/test_support.h"

namespace zel {
namespace {

using namespace std::string_literals;
using test_support::TempFolder;

// The widths the tool reads into: a record and a script line.
constexpr std::size_t record_width = 1024;
constexpr std::size_t line_buffer_size = 513;
constexpr std::size_t big = read_ahead_size;

// A cut shows where it fell: character i is always the same letter.
std::string letters(std::size_t count) {
  std::string text(count, ' ');
  for (std::size_t i = 0; i < count; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

struct LineCase {
  std::string what;
  std::string bytes;
  std::vector<std::string> lines;
  // At most record_width, as the fixture's buffer is no longer and lines_of takes its first width
  // bytes.
  std::size_t width = record_width;
};

class LineInput : public testing::Test {
 protected:
  // Every line of a file holding bytes, read into a buffer of the given width.
  std::vector<std::string> lines_of(const std::string& bytes, std::size_t width) {
    // Kept in the fixture because InputFile holds its name only as a view, which would dangle on a
    // temporary.
    name_ = folder_.write("data", bytes);
    test_support::open_into(*file_, name_);
    const std::span<char> buffer = std::span<char>(buffer_).first(width);
    std::vector<std::string> lines;
    // More reads than the file has bytes would mean the end is never reported.
    for (std::size_t reads = 0; reads <= bytes.size() + 1; ++reads) {
      const auto line = read_line(*file_, buffer);
      // Three line feeds give three lines and then nothing on the fourth read. If the end never
      // came, the loop would stop by itself with more lines than a case can expect.
      if (!line) break;
      EXPECT_LE(line->size(), width);
      // Copied, as the view is valid only until the next read of the file.
      lines.emplace_back(*line);
    }
    test_support::close_input(*file_);
    return lines;
  }

  void check(const std::vector<LineCase>& cases) {
    for (const LineCase& c : cases) {
      SCOPED_TRACE(c.what);
      const std::vector<std::string> lines = lines_of(c.bytes, c.width);
      // A wrong count leaves check at once, so the cases after it in the table do not run; a wrong
      // text lets them go on.
      ASSERT_EQ(lines.size(), c.lines.size());
      // Lines run to tens of kilobytes: say where they differ, not what they hold.
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == c.lines[i]) continue;
        const std::size_t shorter = std::min(lines[i].size(), c.lines[i].size());
        std::size_t at = 0;
        while (at < shorter && lines[i][at] == c.lines[i][at]) ++at;
        ADD_FAILURE() << "line " << i + 1 << ": " << lines[i].size() << " bytes, expected "
                      << c.lines[i].size() << ", first difference at byte " << at + 1;
      }
    }
  }

  TempFolder folder_;
  std::unique_ptr<InputFile> file_ = std::make_unique<InputFile>();  // too big for the stack
  std::array<char, record_width> buffer_;
  std::string name_;
};

TEST_F(LineInput, LineRules) {
  // Padding is dropped only where it runs to the end of the file: a line feed after it makes it
  // data. A lone carriage return is not padding, so after the last line feed it still gives an
  // empty line. With width 3, the carriage return at offset 6 comes too late to matter and the
  // text is abc.
  check({
      {"empty file", "", {}},
      {"only NUL", "\0\0\0"s, {}},
      {"only Ctrl-Z", "\x1a\x1a", {}},
      {"a single line feed", "\n", {""}},
      {"no final line feed", "abc", {"abc"}},
      {"CR LF ends a line like LF", "abc\r\ndef\r\n", {"abc", "def"}},
      {"a lone CR cuts the line", "ab\rcd\nef\n", {"ab", "ef"}},
      {"a lone CR after the last LF", "abc\n\r", {"abc", ""}},
      {"NUL and Ctrl-Z inside a line", "a\0b\x1a"s + "c\nnext\n", {"a\0b\x1a"s + "c", "next"}},
      {"padding that does not reach the end", "\x1a\0\nabc\n"s, {"\x1a\0"s, "abc"}},
      {"padding after the last LF", "abc\n\x1a\0\x1a"s, {"abc"}},
      {"padding after an unterminated line", "abc\x1a\0"s, {"abc"}},
      {"tabs and high bytes kept", "a\tb\x80\xff\n", {"a\tb\x80\xff"}},
      {"a line longer than the width", letters(1030) + "\nnext\n", {letters(1024), "next"}},
      {"a CR beyond the width", "abcdef\rgh\nij\n", {"abc", "ij"}, 3},
  });
}

TEST_F(LineInput, ReadAheadBoundaries) {
  // A file of exactly one read-ahead of short lines whose last line has no line feed.
  const std::size_t short_lines = (big - 3) / 10;
  // With 65536 bytes, 6553 short lines take 65530 and leave 6 for the last. Taking 3 off before
  // the division keeps this rest from being 0, whatever the read-ahead size.
  const std::size_t last_length = big - 10 * short_lines;
  std::string exact;
  std::vector<std::string> exact_lines(short_lines, "123456789");
  for (std::size_t i = 0; i < short_lines; ++i) exact += "123456789\n";
  exact += letters(last_length);
  exact_lines.push_back(letters(last_length));

  // Carriage returns are looked for ahead of the line being read; that must not survive the
  // bytes moving at a refill.
  const std::size_t crlf_count = 2 * big / 10 + 3;
  // 13110 lines of 10 bytes make 131100, just over two read-aheads. The digit in each line shows
  // one that is lost or read twice.
  std::string crlf_lines;
  for (std::size_t i = 0; i < crlf_count; ++i)
    crlf_lines += "abcdefg" + std::to_string(i % 10) + "\r\n";
  std::vector<std::string> crlf_texts;
  for (std::size_t i = 0; i < crlf_count; ++i)
    crlf_texts.push_back("abcdefg" + std::to_string(i % 10));
  const std::size_t plain_count = big / 3 + 5;
  std::string far_cr;
  for (std::size_t i = 0; i < plain_count; ++i) far_cr += "ab\n";
  // The 21850 plain lines take 65550 bytes, so this carriage return lies past the first read-ahead
  // and the first search finds none. Were that result kept after the refill, the line would come
  // back as cd, carriage return, x.
  far_cr += "cd\rx\n";
  std::vector<std::string> far_cr_texts(plain_count, "ab");
  far_cr_texts.push_back("cd");

  // A read-ahead full of one line sends the reading into read_long_line, which must give the same
  // text as the short path. In the NUL tail after def, it stores 1024 bytes, but the last one that
  // is not padding is the third, so the line is cut back to def.
  check({
      {"CR LF lines across refills", crlf_lines, crlf_texts},
      {"a CR far behind many lines without one", far_cr, far_cr_texts},
      {"a line across a refill",
       letters(big - 10) + "\nspans the refill boundary\nafter\n",
       {letters(1024), "spans the refill boundary", "after"}},
      {"CR at the last byte, LF after the refill",
       letters(big - 4) + "\nab\r\ncd\n",
       {letters(1024), "ab", "cd"}},
      {"exactly one read-ahead, short lines, no final LF", exact, exact_lines},
      {"exactly one read-ahead, one line, no final LF", letters(big), {letters(1024)}},
      {"a line longer than the read-ahead",
       letters(big + 100) + "\nnext\n",
       {letters(1024), "next"}},
      {"the same into the line buffer",
       letters(big + 100) + "\nnext\n",
       {letters(line_buffer_size), "next"},
       line_buffer_size},
      {"a line over several refills", letters(2 * big + 5) + "\nnext", {letters(1024), "next"}},
      {"a long line cut by an early CR", "ab\r" + letters(big + 10) + "\nnext\n", {"ab", "next"}},
      {"a long line with its CR beyond the width",
       letters(2000) + "\r" + letters(big) + "\nnext\n",
       {letters(1024), "next"}},
      {"a Ctrl-Z tail across a refill after the last LF",
       "abc\n" + std::string(big + 10, '\x1a'),
       {"abc"}},
      {"a NUL tail across a refill after an unterminated line",
       "abc\ndef" + std::string(big, '\0'),
       {"abc", "def"}},
      {"a tail across a refill after a long unterminated line",
       letters(big + 10) + std::string(big + 10, '\0'),
       {letters(1024)}},
      {"a long run of padding and nothing else", std::string(big + 10, '\0'), {}},
      {"a long run of padding ended by a LF is data",
       std::string(big + 10, '\0') + "\n",
       {std::string(1024, '\0')}},
  });
}

TEST_F(LineInput, AFailedReadThrowsItsFailureWithTheName) {
  // This name opens, and its first read fails.
  const std::string name = "/proc/self/mem";
  test_support::open_into(*file_, name);
  try {
    read_line(*file_, buffer_);
    // Reached only when nothing is thrown; without it the test would then pass, having checked
    // nothing.
    ADD_FAILURE() << "the read did not fail";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number, FailureNumber::read);
    EXPECT_EQ(failure.operation, ": READ(");
    EXPECT_EQ(failure.name, name);
  }
  test_support::close_input(*file_);
}

}  // namespace
}  // namespace zel
