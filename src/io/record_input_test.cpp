/*
 * Checks how records are read from a file, both by line ends and by descriptor words. The tests
 * put bytes into a file in a temporary folder, open it, attach a buffer and read. Most of them
 * gather the reads through reads_of or described_reads and compare the whole list with the
 * expected one, so a missing, extra, joined or cut record shows. Both helpers stop at the first
 * read that is not a record and leave the end out of the list, so a list of records alone also
 * shows that the end was reported in time.
 */
#include "io/record_input.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "support/test_support.h"

namespace zel {
namespace {

using namespace std::string_literals;
using test_support::TempFolder;

// One read as the tests compare it. The text is a copy of its own, since the buffer it was read
// into is gone when reads_of returns.
struct Read {
  RecordStatus status;
  std::string text;
  std::uint64_t records;  // the count after this read
  bool operator==(const Read&) const = default;
};

// GoogleTest finds this overload by the argument's namespace and uses it when a comparison fails.
// Only 40 bytes of the text are shown, with its full size, because some records here are a
// megabyte long.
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
// How many bytes of a too long record's text are compared. Only these are checked, so the tests do
// not settle how much text comes with the status: 100000 z's are expected as "zzz".
constexpr std::size_t compared_start = 3;

// Every read of a file holding bytes, through the first that is not a record.
std::vector<Read> reads_of(const std::string& bytes, std::size_t longest) {
  const TempFolder folder;
  const std::string name = folder.write("data", bytes);
  platform::OpenedFile opened;
  EXPECT_TRUE(platform::open_for_reading(name, opened));
  // The buffer is sized for the same longest record that attach_records is given, and it has to
  // live as long as the reads from it.
  std::vector<char> buffer(record_buffer_size(longest));
  RecordInput input;
  attach_records(input, opened.handle, buffer, longest);
  std::vector<Read> reads;
  // More reads than bytes would mean the end is never reported.
  for (std::size_t k = 0; k <= bytes.size() + 1; ++k) {
    const RecordRead read = read_record(input);
    // The end adds nothing to the list. An expected list that is empty therefore says that the
    // very first read reported the end.
    if (read.status == RecordStatus::end) break;
    const bool too_long = read.status == RecordStatus::too_long;
    reads.push_back({read.status,
                     std::string(read.text.substr(0, too_long ? compared_start : read.text.size())),
                     input.records});
    // A read that failed is kept as the last entry, with the count it left behind, and nothing
    // after it is read.
    if (read.status != RecordStatus::record) break;
  }
  platform::close_file(opened.handle);
  return reads;
}

struct RecordCase {
  std::string what;
  std::string bytes;
  std::vector<Read> reads;
  // Last and with a default, so that a case may leave it out; only the tests of the limit itself
  // give their own.
  std::size_t longest = longest_record_for_tests;
  static constexpr std::size_t longest_record_for_tests = 1 << 20;
};

TEST(ReadRecord, LineEndsAndTheEndOfTheFile) {
  // Literals with NUL bytes carry the s suffix, since a std::string made from a plain literal
  // would stop at the first NUL. Literals are split after a hexadecimal escape because the escape
  // would otherwise take in the letters a to f that follow it.
  const std::vector<RecordCase> cases = {
      {"empty file", "", {}},
      {"LF", "ab\ncd\n", {record("ab", 1), record("cd", 2)}},
      {"CR LF", "ab\r\ncd\r\n", {record("ab", 1), record("cd", 2)}},
      {"no line end on the last", "ab\ncd", {record("ab", 1), record("cd", 2)}},
      {"a file without LF ends its lines in CR",
       "ab\rcd\r\r",
       {record("ab", 1), record("cd", 2), record("", 3)}},
      {"the last CR-ended line without its CR", "ab\rcd", {record("ab", 1), record("cd", 2)}},
      {"one line ended by CR", "ab\r", {record("ab", 1)}},
      {"a CR before the end of a file of LF lines is data",
       "ab\ncd\r",
       {record("ab", 1), record("cd\r", 2)}},
      {"CRs in a file of LF lines are data",
       "a\rb\rc\nd\r\n",
       {record("a\rb\rc", 1), record("d", 2)}},
      {"a byte-order mark is skipped",
       "\xEF\xBB\xBF"
       "ab\n",
       {record("ab", 1)}},
      {"only the first byte-order mark",
       "\xEF\xBB\xBF\xEF\xBB\xBF"
       "ab\n",
       {record("\xEF\xBB\xBF"
               "ab",
               1)}},
      {"a byte-order mark before CR lines",
       "\xEF\xBB\xBF"
       "ab\rc\r",
       {record("ab", 1), record("c", 2)}},
      {"a byte-order mark alone", "\xEF\xBB\xBF", {}},
      {"a byte-order mark cut short is data",
       "\xEF\xBB"
       "a\n",
       {record("\xEF\xBB"
               "a",
               1)}},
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
    // Adds the name of the case to a failure's message; without it the failures of all cases would
    // point to the same line.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(reads_of(c.bytes, c.longest), c.reads);
  }
}

// The limit counts a record's text without its line end: ten bytes and CR LF are twelve bytes in
// the file, yet they pass with a limit of 10. Ten bytes and CR CR LF do not pass, because only one
// CR belongs to the line end and the text is then eleven bytes.
TEST(ReadRecord, TheLongestRecordAndOneByteMore) {
  const std::size_t longest = 10;
  const std::string ten(longest, 'x');
  // A too long record is counted like any other, so behind "ab" it has the number 2. Its text is
  // expected empty where its line end follows within reach, and with its first bytes where there
  // is none, as with ten x's and a y at the end of the file.
  const std::vector<RecordCase> cases = {
      {"the longest", ten + "\n", {record(ten, 1)}, longest},
      {"the longest with CR LF", ten + "\r\n", {record(ten, 1)}, longest},
      {"the longest without a line end", ten, {record(ten, 1)}, longest},
      {"the longest and a CR without a line end", ten + "\r", {record(ten, 1)}, longest},
      {"one more", "ab\n" + ten + "y\n", {record("ab", 1), too_long(2)}, longest},
      {"one more, then CR LF", ten + "y\r\n", {too_long(1)}, longest},
      {"one more without a line end", ten + "y", {too_long(1, "xxx")}, longest},
      {"one CR more", ten + "\r\r\n", {too_long(1)}, longest},
      {"one more, ended by CR", "ab\r" + ten + "y\r", {record("ab", 1), too_long(2)}, longest},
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
    // Neighbouring records start seven letters apart: record 0 with 'a', record 1 with 'h', record
    // 2 with 'o'. As 7 and 26 share no factor, the first letter repeats only after 26 records. The
    // text is made of lowercase letters alone, so it never holds a line end or padding.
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
  // The same as the greatest length in the list, so that the record of 1 << 20 bytes is just
  // allowed.
  const std::size_t longest = 1 << 20;
  std::string bytes;
  std::vector<Read> expected;
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    const std::string text = record_text(k, lengths[k]);
    // Records 1, 4, 7 and so on end in CR LF, the others in LF alone.
    bytes += text + (k % 3 == 1 ? "\r\n" : "\n");
    expected.push_back(record(text, k + 1));
  }
  EXPECT_EQ(reads_of(bytes, longest), expected);
  // The same without the last line feed: the carriage return before it is then data.
  bytes.pop_back();
  // This needs the last record to end in CR LF. There are 17 lengths, so the last index is 16, and
  // 16 % 3 is 1. Lengths added or removed can change that, and the expected text would then be
  // wrong.
  expected.back().text += '\r';
  EXPECT_EQ(reads_of(bytes, longest), expected);

  // The same records, each ended by a carriage return alone.
  bytes.clear();
  expected.clear();
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    const std::string text = record_text(k, lengths[k]);
    // No line feed is left anywhere in these bytes, which is what makes a lone carriage return end
    // a record.
    bytes += text + "\r";
    expected.push_back(record(text, k + 1));
  }
  EXPECT_EQ(reads_of(bytes, longest), expected);
}

// Lines that end in CR alone through the start of the file, and in CR LF later: the line feeds
// are part of the line ends, not the start of the next records.
TEST(ReadRecord, CarriageReturnLinesGoingOnInCrLf) {
  const std::size_t longest = 10;
  std::string bytes;
  std::vector<Read> expected;
  // Each line takes 6 bytes, and the loop goes on until they fill two reads, so the first line
  // feed lies well behind the bytes read first.
  for (std::size_t k = 0; bytes.size() < 2 * record_read_size; ++k) {
    bytes += record_text(k, 5) + "\r";
    expected.push_back(record(record_text(k, 5), k + 1));
  }
  bytes += "cd\r\n\r\nef\r\n";
  for (const std::string_view text : {"cd", "", "ef"}) {
    // The size is taken before the record is added, so the numbers go on from the carriage return
    // lines without a gap. The empty text stands for the lone CR LF between "cd" and "ef".
    expected.push_back(record(std::string(text), expected.size() + 1));
  }
  EXPECT_EQ(reads_of(bytes, longest), expected);
}

// Looks at what the input holds after a single read. In "a\r\nb\r" the line feed decides although
// the last line ends in CR, and an empty file leaves the line feed as its line end.
TEST(ReadRecord, ByteOrderMarkAndLineEndsAreNoted) {
  const TempFolder folder;
  for (const auto& [bytes, mark, line_end] :
       std::vector<std::tuple<std::string, bool, char>>{{"\xEF\xBB\xBF"
                                                         "a\r",
                                                         true, '\r'},
                                                        {"a\r\nb\r", false, '\n'},
                                                        {"", false, '\n'}}) {
    const std::string name = folder.write("data", bytes);
    platform::OpenedFile opened;
    // ASSERT_TRUE returns from the function it stands in, so it fits only a void one such as a
    // test body. The helpers that return a list use EXPECT_TRUE.
    ASSERT_TRUE(platform::open_for_reading(name, opened));
    std::vector<char> buffer(record_buffer_size(16));
    RecordInput input;
    attach_records(input, opened.handle, buffer, 16);
    (void)read_record(input);
    EXPECT_EQ(input.byte_order_mark, mark) << bytes;
    EXPECT_EQ(input.line_end, line_end) << bytes;
    platform::close_file(opened.handle);
  }
}

// The short records take 1000 * 101 = 101000 bytes, so the long one begins far from the start of
// the file and its length has to be measured from there. It is one byte over the limit and has a
// line feed right behind it, so its text is expected empty.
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

// Every described read of a file whose header and trailer take the given bytes, through the
// first that is not a record; the offset after each.
struct DescribedRead {
  RecordStatus status;
  std::string text;
  // A failed read leaves it where the word that failed begins: at 7 when the word after a first
  // record of 4 + 3 bytes is cut short, and at 4 when a block word was good but the record word
  // behind it was not. A header cut short counts the bytes that were there, 3 for "HEA".
  std::uint64_t offset;
  bool operator==(const DescribedRead&) const = default;
};

void PrintTo(const DescribedRead& read, std::ostream* out) {
  *out << "{status " << static_cast<int>(read.status) << ", \"" << read.text.substr(0, 40) << "\" ("
       << read.text.size() << " bytes), offset " << read.offset << "}";
}

std::vector<DescribedRead> described_reads(const std::string& bytes, DescriptorForm form,
                                           std::uint64_t header = 0, std::size_t trailer = 0) {
  const TempFolder folder;
  const std::string name = folder.write("data", bytes);
  platform::OpenedFile opened;
  EXPECT_TRUE(platform::open_for_reading(name, opened));
  constexpr std::size_t longest = 1 << 20;
  std::vector<char> buffer(record_buffer_size(longest));
  RecordInput input;
  attach_records(input, opened.handle, buffer, longest);
  // Set before anything is skipped or read, so that the trailer is held back from the first read
  // on. With 12 bytes in the file and a trailer of 7, only 5 are left for records; a word that
  // counts 7 then gives partial.
  input.trailer = trailer;
  std::vector<DescribedRead> reads;
  const RecordStatus skipped = skip_bytes(input, header);
  // A header that cannot be skipped becomes the only entry, since the loop below does not start.
  if (skipped != RecordStatus::record) reads.push_back({skipped, "", input.offset});
  // A described record takes at least the 4 bytes of its word, so this bound cannot cut a correct
  // run short; it only stops a reader that never reports the end.
  for (std::size_t k = 0; skipped == RecordStatus::record && k <= bytes.size(); ++k) {
    const RecordRead read = read_described_record(input, form);
    if (read.status == RecordStatus::end) break;
    reads.push_back({read.status, std::string(read.text), input.offset});
    if (read.status != RecordStatus::record) break;
  }
  platform::close_file(opened.handle);
  return reads;
}

// A descriptor word with the count in its first two bytes, high byte first, and two zero bytes
// behind: 7 gives 00 07 00 00 and 258 gives 01 02 00 00. Counts above 0xFFFF do not fit and would
// lose their high bits.
std::string big_word(std::size_t counted) {
  return {static_cast<char>(counted >> 8), static_cast<char>(counted & 0xFF), '\0', '\0'};
}

TEST(ReadDescribedRecord, WordsBlocksHeadersAndTrailers) {
  // The default form reads the high byte first, counts the word itself and has no blocks, so "abc"
  // goes with a count of 7.
  constexpr DescriptorForm big{};
  constexpr DescriptorForm little{ByteOrder::little, true, false};
  // Here the word does not count itself, and the same "abc" goes with a count of 3.
  constexpr DescriptorForm big_exclusive{ByteOrder::big, false, false};
  constexpr DescriptorForm blocked{ByteOrder::big, true, true};
  // These short names hide the helper function record inside this test, where the cases need the
  // statuses.
  constexpr auto record = RecordStatus::record;
  constexpr auto partial = RecordStatus::partial;
  constexpr auto bad = RecordStatus::bad_descriptor;
  constexpr auto bad_block = RecordStatus::bad_block_descriptor;
  struct Case {
    std::string what;
    std::string bytes;
    DescriptorForm form;
    std::uint64_t header;
    std::size_t trailer;
    std::vector<DescribedRead> reads;
  };
  // The first block counts 4 + 7 + 4 = 15 bytes and the second 4 + 6 = 10, each with its own word.
  // The records therefore end at offsets 11, 15 and 25.
  const std::string two_blocks =
      big_word(15) + big_word(7) + "abc" + big_word(4) + "" + big_word(10) + big_word(6) + "de";
  // Two of the faults in numbers: a block of 10 has 6 bytes left behind its word, so a record of 7
  // is bad; and a count of 3 is bad where the word of 4 bytes counts itself.
  const std::vector<Case> cases = {
      {"big", big_word(7) + "abc" + big_word(4), big, 0, 0, {{record, "abc", 7}, {record, "", 11}}},
      {"little",
       "\x07\0\0\0"
       "abc"s,
       little,
       0,
       0,
       {{record, "abc", 7}}},
      {"not counting the word", big_word(3) + "abc", big_exclusive, 0, 0, {{record, "abc", 7}}},
      {"the file ends within a word",
       big_word(7) + "abc\0\x05"s,
       big,
       0,
       0,
       {{record, "abc", 7}, {partial, "", 7}}},
      {"the file ends within a record", big_word(9) + "abc", big, 0, 0, {{partial, "", 0}}},
      {"a word that counts less than itself", big_word(3) + "abc", big, 0, 0, {{bad, "", 0}}},
      {"blocks",
       two_blocks,
       blocked,
       0,
       0,
       {{record, "abc", 11}, {record, "", 15}, {record, "de", 25}}},
      {"a record past the end of its block",
       big_word(10) + big_word(7) + "abc",
       blocked,
       0,
       0,
       {{bad, "", 4}}},
      {"a bad block word", big_word(2) + big_word(7) + "abc", blocked, 0, 0, {{bad_block, "", 0}}},
      {"the file ends within a block word", "\0"s, blocked, 0, 0, {{partial, "", 0}}},
      {"a header", "HEAD" + big_word(7) + "abc", big, 4, 0, {{record, "abc", 11}}},
      {"the file ends within its header", "HEA"s, big, 4, 0, {{partial, "", 3}}},
      {"a trailer", big_word(7) + "abc" + "TRAILER", big, 0, 7, {{record, "abc", 7}}},
      {"a trailer after blocks",
       two_blocks + "TR",
       blocked,
       0,
       2,
       {{record, "abc", 11}, {record, "", 15}, {record, "de", 25}}},
      {"a trailer cut short", big_word(7) + "abc" + "TRAIL", big, 0, 7, {{partial, "", 0}}},
      {"a file of a header and a trailer only", "HEADTRAIL"s, big, 4, 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(described_reads(c.bytes, c.form, c.header, c.trailer), c.reads);
  }
}

TEST(ReadDescribedRecord, BlocksAndTrailersAcrossReadBoundaries) {
  // Records of the longest a word can give, in blocks of one to three, with a trailer behind
  // them that must never be read as a record.
  constexpr DescriptorForm blocked{ByteOrder::big, true, true};
  // A record word adds 4 to the text and a block word another 4. This text of 65527 bytes
  // therefore gives a block count of 65535, the most that two bytes hold.
  constexpr std::size_t longest_text = 0xFFFF - 2 * 4;
  std::string bytes;
  std::vector<DescribedRead> expected;
  const std::vector<std::size_t> lengths = {longest_text, 1, 0, 5000, longest_text, 3};
  std::uint64_t offset = 0;
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    // Each text gets a block of its own, whose word counts the 4 bytes of the record word and its
    // own 4.
    bytes += big_word(lengths[k] + 8) + big_word(lengths[k] + 4) + record_text(k, lengths[k]);
    offset += lengths[k] + 8;
    expected.push_back({RecordStatus::record, record_text(k, lengths[k]), offset});
  }
  // A trailer of the greatest size allowed. If any of it were taken for a word, the list would get
  // one more entry, whether a record or a fault, and the comparison would fail.
  const std::string trailer(most_trailer_bytes, 'T');
  EXPECT_EQ(described_reads(bytes + trailer, blocked, 0, trailer.size()), expected);
}

}  // namespace
}  // namespace zel
