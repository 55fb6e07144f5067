// Records converted on several threads, in blocks of many sizes, give what one thread gives:
// the same bytes, tallies, notes and stop, with records, bad values and line ends at the
// blocks' edges.
#include "convert/parallel_conversion.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "convert/row_plan.h"
#include "layout/layout_reader.h"
#include "support/test_support.h"

namespace zel::layout {
namespace {

using test_support::CapturedHandle;
using test_support::TempFolder;

// Columns 11-12 are read by no field: filled ones are noted.
constexpr std::string_view layout_text =
    "name,first,last,type,decimals\nid,1,4,integer\nname,5,10,text\namount,13,18,decimal,2\n";

// Everything one conversion tells, as text to compare.
std::string told(const ConversionSummary& summary, const UnreadCheck& unread) {
  std::string text = "records " + std::to_string(summary.records) + " short " +
                     std::to_string(summary.short_records) + " long " +
                     std::to_string(summary.long_records) + " bad " +
                     std::to_string(summary.bad_values) + "\n";
  for (const FieldTally& field : summary.bad_by_field) {
    text += " " + std::to_string(field.count) + ":";
    for (const std::uint64_t record : field.first_records) text += " " + std::to_string(record);
  }
  const auto filled = [&](const FilledTally& tally) {
    text += "\nfilled " + std::to_string(tally.records) + " first " +
            std::to_string(tally.first_record) + " '" + tally.first_bytes + "'";
  };
  for (const FilledTally& gap : unread.filled_gaps) filled(gap);
  filled(unread.filled_past_extent);
  text += "\nend " + std::to_string(unread.filled_end);
  return text;
}

struct Reading {
  CsvStyle style;
  RecordFraming framing = RecordFraming::lines;
  std::size_t record_length = 0;
  std::uint64_t skipped_lines = 0;
  std::string_view comment;
  FileRange range;
  std::size_t read_before = 0;  // bytes read off the file before the tool reads it
};

// The output, what was told and the stop, by one thread where jobs is 1; the calling thread
// reads the file ahead where read_ahead is set, as it reads a pipe, and the workers read their
// blocks themselves where not.
std::string convert_file(const TempFolder& folder, const std::string& data, const Reading& run,
                         unsigned jobs, std::size_t block_bytes, bool read_ahead = false) {
  const Layout layout = read_layout(layout_text);
  const RowPlan plan = plan_rows(layout, run.style);
  platform::OpenedFile file;
  EXPECT_TRUE(platform::open_for_reading(data, file));
  std::string before(run.read_before, '\0');
  EXPECT_EQ(platform::read_bytes(file.handle, std::span(before)).count, run.read_before);
  RecordBuffer buffer{record_byte_bound(plan)};
  RecordInput input;
  attach_records(input, file.handle, buffer.bytes(), record_byte_bound(plan));
  RecordSource source;
  source.input = &input;
  source.framing = run.framing;
  source.record_length = run.record_length;
  source.skipped_lines = run.skipped_lines;
  source.comment = run.comment;
  source.range = run.range;
  const CapturedHandle captured(folder,
                                "out" + std::to_string(jobs) + "-" + std::to_string(block_bytes));
  const auto output = std::make_unique<OutputStream>();
  output->handle = captured.handle();
  ConversionSummary summary;
  UnreadCheck unread = start_unread_check(unread_ranges(layout), layout.extent);
  ConversionRoom room;
  std::string stop;
  try {
    if (jobs == 1) {
      convert_records(plan, unread, source, *output, summary, room);
    } else {
      convert_records_in_parallel(plan, unread, source, *output, summary, room,
                                  {jobs, block_bytes, read_ahead});
    }
  } catch (const BadValueStop& bad) {
    stop = "bad value in record " + std::to_string(bad.record) + " field " +
           std::to_string(bad.field) + " '" + bad.bytes + "'";
  } catch (const RecordCut& cut) {
    stop = "cut at " + std::to_string(cut.offset);
  } catch (const RecordTooLong& too_long) {
    stop = "record " + std::to_string(too_long.record) + " too long, " +
           std::to_string(too_long.start.size()) + " bytes of its start shown";
  }
  flush_output(*output);
  platform::close_file(file.handle);
  return captured.bytes() + "\n---\n" + told(summary, unread) + "\n" + stop;
}

// Records of every kind now and then: short, long, blank, with bad amounts, filled unread
// columns, comments, CR LF, a line longer than small blocks.
std::string generated_lines(std::size_t count, std::uint32_t seed, bool bad_values) {
  std::mt19937 random(seed);
  const auto pick = [&](std::uint32_t n) { return random() % n; };
  std::string text = "title line\nsecond title\n";
  for (std::size_t k = 0; k < count; ++k) {
    std::string record = std::to_string(1000 + pick(9000)) + "name" + std::to_string(pick(10)) +
                         " " + (pick(7) == 0 ? "xy" : "  ") + std::to_string(100000 + pick(900000));
    if (bad_values && pick(40) == 0) record[13] = 'z';
    if (pick(30) == 0) record.resize(pick(18));
    if (pick(30) == 0) record += std::string(pick(200), pick(2) == 0 ? ' ' : 'q');
    if (pick(50) == 0) record = "#comment";
    text += record + (pick(3) == 0 ? "\r\n" : "\n");
  }
  return text + "9999last  xx123456";  // no line feed at the end
}

const std::vector<std::size_t> block_sizes = {1, 7, 40, 333, 4096, parallel_block_bytes};
const std::vector<unsigned> job_counts = {2, 3, 8};

void expect_same_on_every_thread_count(const TempFolder& folder, const std::string& data,
                                       const Reading& run) {
  const std::string one = convert_file(folder, data, run, 1, 0);
  for (const std::size_t block : block_sizes) {
    for (const unsigned jobs : job_counts) {
      for (const bool read_ahead : {false, true}) {
        SCOPED_TRACE("blocks of " + std::to_string(block) + " bytes, " + std::to_string(jobs) +
                     " jobs" + (read_ahead ? ", read ahead" : ""));
        EXPECT_EQ(convert_file(folder, data, run, jobs, block, read_ahead), one);
      }
    }
  }
}

TEST(ParallelConversion, LinesGiveOneThreadsBytesTalliesAndNotes) {
  const TempFolder folder;
  const std::string data = folder.write("lines", generated_lines(3000, 5, true));
  Reading run;
  run.style.bad = BadValues::keep;
  run.skipped_lines = 2;
  run.comment = "#";
  expect_same_on_every_thread_count(folder, data, run);
  run.range = {1000, 40000};
  expect_same_on_every_thread_count(folder, data, run);
  // Standard input may be a file that another program has read a part of: the workers read
  // from where the tool's reading began, not from the file's start.
  run.range = {};
  run.read_before = 3;
  expect_same_on_every_thread_count(folder, data, run);
}

TEST(ParallelConversion, TheFirstBadValueInFileOrderStopsAndNothingAfterItIsWritten) {
  const TempFolder folder;
  // Bad values near the start, in the middle and at the end, each the first of its file.
  for (const std::size_t at : {3UL, 1717UL, 2999UL}) {
    SCOPED_TRACE(at);
    std::string text = generated_lines(3000, 9, false);
    std::size_t line_start = 0;
    for (std::size_t k = 0; k < at + 2; ++k) line_start = text.find('\n', line_start) + 1;
    text.replace(line_start, 4, "x1x1");
    Reading run;
    run.skipped_lines = 2;
    run.comment = "#";
    expect_same_on_every_thread_count(folder, folder.write("stop", text), run);
  }
}

TEST(ParallelConversion, OtherFramingsAndLineEnds) {
  const TempFolder folder;
  std::string fixed;
  for (int k = 0; k < 500; ++k) fixed += std::to_string(1000 + k) + "abcdef  " + "001234";
  fixed += "12345";  // cut short
  Reading by_length;
  by_length.framing = RecordFraming::fixed_length;
  by_length.record_length = 18;
  expect_same_on_every_thread_count(folder, folder.write("fixed", fixed), by_length);
  std::string carriage_returns;
  for (int k = 0; k < 500; ++k) carriage_returns += std::to_string(2000 + k) + "name\r";
  expect_same_on_every_thread_count(folder, folder.write("cr", carriage_returns), Reading{});
}

// A line too long to read stops the run where one thread's reader gives it up, whichever
// chunk it begins in: its start is shown only where no line feed ends it within the bytes that
// reader holds then, which depends on where its reads fall, and so on the bytes read before.
TEST(ParallelConversion, ALineTooLongStopsWhereOneThreadsReaderGivesItUp) {
  const TempFolder folder;
  Reading run;
  run.style.encoding = Encoding::latin1;  // a limit of bytes
  std::string lines;
  for (int k = 0; k < 100; ++k) lines += std::to_string(1000 + k) + "name   000100\n";
  const std::size_t line_bytes = lines.size() / 100;
  for (const std::size_t past : {1UL, 3UL, 20000UL, 70000UL}) {
    const std::string data =
        folder.write("long" + std::to_string(past),
                     lines + std::string(longest_record + past, 'x') + "\n" + lines);
    for (const std::size_t lines_before : {0UL, 37UL}) {
      run.read_before = lines_before * line_bytes;
      const std::string one = convert_file(folder, data, run, 1, 0);
      for (const std::size_t block : {std::size_t{4096}, parallel_block_bytes}) {
        SCOPED_TRACE(std::to_string(past) + " past the longest, " + std::to_string(lines_before) +
                     " lines read before, blocks of " + std::to_string(block));
        EXPECT_EQ(convert_file(folder, data, run, 3, block), one);
      }
    }
  }
}

}  // namespace
}  // namespace zel::layout
