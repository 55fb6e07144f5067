#include "io/record_input.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "io/test_support.h"

namespace zel {
namespace {

using namespace std::string_literals;
using test_support::TempFolder;

struct Read {
  RecordStatus status;
  std::string text;
  std::uint64_t records;  // the count after this read
  bool operator==(const Read&) const = default;
};

void PrintTo(const Read& read, std::ostream* out) {
  *out << "{status " << static_cast<int>(read.status) << ", " << read.text.size() << " bytes \""
       << read.text.substr(0, 40) << (read.text.size() > 40 ? "...\"" : "\"") << ", record "
       << read.records << "}";
}

Read record(std::string text, std::uint64_t number) {
  return {RecordStatus::record, std::move(text), number};
}
// start: the first bytes of its text, which a record without a line feed in reach gives.
Read too_long(std::uint64_t number, std::string start = "") {
  return {RecordStatus::too_long, std::move(start), number};
}
constexpr std::size_t compared_start = 3;

// Every read of a file holding bytes, through the first that is not a record.
std::vector<Read> reads_of(const std::string& bytes, std::size_t longest) {
  const TempFolder folder;
  const std::string name = folder.write("data", bytes);
  platform::OpenedFile opened;
  EXPECT_TRUE(platform::open_for_reading(name, opened));
  std::vector<char> buffer(record_buffer_size(longest));
  RecordInput input;
  attach_records(input, opened.handle, buffer, longest);
  std::vector<Read> reads;
  // More reads than bytes would mean the end is never reported.
  for (std::size_t k = 0; k <= bytes.size() + 1; ++k) {
    const RecordRead read = read_record(input);
    if (read.status == RecordStatus::end) break;
    const bool too_long = read.status == RecordStatus::too_long;
    reads.push_back({read.status,
                     std::string(read.text.substr(0, too_long ? compared_start : read.text.size())),
                     input.records});
    if (read.status != RecordStatus::record) break;
  }
  platform::close_file(opened.handle);
  return reads;
}

struct RecordCase {
  std::string what;
  std::string bytes;
  std::vector<Read> reads;
  std::size_t longest = longest_record_for_tests;
  static constexpr std::size_t longest_record_for_tests = 1 << 20;
};

TEST(ReadRecord, LineEndsAndTheEndOfTheFile) {
  const std::vector<RecordCase> cases = {
      {"empty file", "", {}},
      {"LF", "ab\ncd\n", {record("ab", 1), record("cd", 2)}},
      {"CR LF", "ab\r\ncd\r\n", {record("ab", 1), record("cd", 2)}},
      {"no line end on the last", "ab\ncd", {record("ab", 1), record("cd", 2)}},
      {"a CR without LF at the end is a line end", "ab\r", {record("ab", 1)}},
      {"empty records", "\n\r\n\n", {record("", 1), record("", 2), record("", 3)}},
      {"a CR inside is data", "a\rb\n", {record("a\rb", 1)}},
      {"only one CR goes with the LF", "ab\r\r\n", {record("ab\r", 1)}},
      {"padding after the last record", "ab\n\x1a\x1a", {record("ab", 1)}},
      {"NUL padding after the last record", "ab\n\0\0\0"s, {record("ab", 1)}},
      {"mixed padding", "ab\n\0\x1a"s, {record("ab", 1)}},
      {"a file of padding only", "\x1a", {}},
      {"padding behind data is data", "ab\ncd\x1a", {record("ab", 1), record("cd\x1a", 2)}},
      {"padding before data is data",
       "\x1a"
       "ab\n",
       {record("\x1a"
               "ab",
               1)}},
      {"NUL inside a record", "a\0b\n"s, {record("a\0b"s, 1)}},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(reads_of(c.bytes, c.longest), c.reads);
  }
}

TEST(ReadRecord, TheLongestRecordAndOneByteMore) {
  const std::size_t longest = 10;
  const std::string ten(longest, 'x');
  const std::vector<RecordCase> cases = {
      {"the longest", ten + "\n", {record(ten, 1)}, longest},
      {"the longest with CR LF", ten + "\r\n", {record(ten, 1)}, longest},
      {"the longest without a line end", ten, {record(ten, 1)}, longest},
      {"the longest and a CR without a line end", ten + "\r", {record(ten, 1)}, longest},
      {"one more", "ab\n" + ten + "y\n", {record("ab", 1), too_long(2)}, longest},
      {"one more, then CR LF", ten + "y\r\n", {too_long(1)}, longest},
      {"one more without a line end", ten + "y", {too_long(1, "xxx")}, longest},
      {"one CR more", ten + "\r\r\n", {too_long(1)}, longest},
      {"far more, no line feed in reach",
       std::string(100000, 'z') + "\n",
       {too_long(1, "zzz")},
       longest},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(reads_of(c.bytes, c.longest), c.reads);
  }
}

// Each record's bytes tell its number and length, so a record joined, cut or shifted at a read
// boundary shows.
std::string record_text(std::size_t number, std::size_t length) {
  std::string text(length, ' ');
  for (std::size_t k = 0; k < length; ++k) {
    text[k] = static_cast<char>('a' + (number * 7 + k) % 26);
  }
  return text;
}

TEST(ReadRecord, RecordsAcrossReadBoundaries) {
  // Lengths around the size of one read and of the whole buffer, the line ends both ways.
  const std::vector<std::size_t> lengths = {0,
                                            1,
                                            record_read_size - 2,
                                            record_read_size - 1,
                                            record_read_size,
                                            record_read_size + 1,
                                            3,
                                            2 * record_read_size,
                                            0,
                                            5 * record_read_size + 7,
                                            1,
                                            record_read_size - 1,
                                            0,
                                            1 << 20,
                                            2,
                                            (1 << 20) - 1,
                                            4};
  const std::size_t longest = 1 << 20;
  std::string bytes;
  std::vector<Read> expected;
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    const std::string text = record_text(k, lengths[k]);
    bytes += text + (k % 3 == 1 ? "\r\n" : "\n");
    expected.push_back(record(text, k + 1));
  }
  EXPECT_EQ(reads_of(bytes, longest), expected);
  // The same without the last line end.
  bytes.pop_back();
  EXPECT_EQ(reads_of(bytes, longest), expected);
}

TEST(ReadRecord, ALongRecordAfterShortOnesIsFoundTooLong) {
  const std::size_t longest = 1 << 20;
  std::string bytes;
  std::vector<Read> expected;
  for (std::size_t k = 0; k < 1000; ++k) {
    bytes += record_text(k, 100) + "\n";
    expected.push_back(record(record_text(k, 100), k + 1));
  }
  bytes += std::string(longest + 1, 'q') + "\nnever read\n";
  expected.push_back(too_long(1001));
  EXPECT_EQ(reads_of(bytes, longest), expected);
}

}  // namespace
}  // namespace zel
