/*
 * Checks which findings a record yields under a given script, and how findings add up over several
 * records. A table case turns script text into DataRules by way of a script file in a temporary
 * folder, runs one record through find_in_record, and compares kind, entry and column of what was
 * found. The tally test instead passes six records through one shared RecordFindings, handing it
 * to add_findings after each record and before the next one overwrites it.
 */
#include "check/data_findings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace zel::check {
namespace {

using test_support::TempFolder;

struct Expected {
  DataKind kind;
  std::size_t entry;
  std::size_t column;
};

struct RecordCase {
  // Becomes the test's name, so it must be unique and hold only letters, digits and underscores.
  std::string what;
  std::string script;
  // A std::string, so that a record can hold a NUL; such a case must give its length, as a plain
  // literal would end at the NUL.
  std::string record;
  std::vector<Expected> findings;  // in the order of DataKind
  // Matters only to scripts with a counter entry.
  std::uint64_t number = 1;
};

// The rules hold numbers and indices, no views into the script, so they outlive the folder and the
// inspection, which both end here. A script that fails inspection fails the test but does not stop
// it: a fatal assertion needs a function that returns void.
DataRules rules_of(const std::string& script) {
  TempFolder folder;
  const auto inspection = std::make_unique<ScriptInspection>();
  EXPECT_FALSE(inspect_script(folder.write("s", script), *inspection));
  return data_rules(*inspection);
}

class RecordFindingsTest : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordFindingsTest, EachKindAtItsFirstSpot) {
  const RecordCase& c = GetParam();
  const DataRules rules = rules_of(c.script);
  RecordFindings findings;
  find_in_record(rules, c.number, c.record, findings);
  std::vector<Expected> found;
  // Goes by kind, not by column: in the case "bytes" the NUL in column 6 comes before the bad
  // UTF-8 in column 1. A case must list its findings that way.
  for (std::size_t k = 0; k < data_kind_count; ++k) {
    const Spot& spot = findings.spots[k];
    if (has(findings, static_cast<DataKind>(k))) {
      found.push_back({static_cast<DataKind>(k), spot.entry, spot.column});
    }
  }
  // Must stop the test on a mismatch, as the loop below indexes both lists by the same k.
  ASSERT_EQ(found.size(), c.findings.size());
  for (std::size_t k = 0; k < found.size(); ++k) {
    EXPECT_EQ(found[k].kind, c.findings[k].kind) << k;
    EXPECT_EQ(found[k].entry, c.findings[k].entry) << k;
    EXPECT_EQ(found[k].column, c.findings[k].column) << k;
  }
  // Fails if the only bits set belong to no known kind.
  EXPECT_EQ(findings.found != 0, !found.empty());
}

using K = DataKind;

// The line counter cases sit at the limit of 9,999,999. With two lines a record, the second line
// of record 5,000,000 is 4,999,999 * 2 + 1 + 1 = 10,000,000, while the first still fits; that of
// record 4,999,999 is 9,999,998. Their scripts read no columns, so the empty record is not short.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordFindingsTest,
    testing::Values(
        RecordCase{"clean", "K,\nm1:3\n4:6\n", "abc123", {}},
        // A quote matters only inside quotes, a separator only outside them.
        RecordCase{"quote_inside_quotes",
                   "K,\nm1:3\n4:6\n",
                   "a\"c1\"3",
                   {{K::quote_in_quoted_piece, 1, 2}}},
        RecordCase{"separator_outside_quotes",
                   "K,\nm1:3\n4:6\n",
                   "a,c1,3",
                   {{K::separator_in_unquoted_piece, 2, 5}}},
        RecordCase{"no_separator_without_k", "1:3\n", "a,c", {}},
        RecordCase{"the_first_spot_of_a_kind",
                   "m1:2\nm3:4\n",
                   "a\"b\"",
                   {{K::quote_in_quoted_piece, 1, 2}}},
        // Blanks at either end of a quoted piece, those past the record's end included.
        RecordCase{"padding_after", "m1:4\n", "ab  ", {{K::padding_in_quoted_piece, 1, 3}}},
        RecordCase{"padding_before", "m1:4\n", " abc", {{K::padding_in_quoted_piece, 1, 1}}},
        RecordCase{"padding_past_the_end",
                   "m1:4\n",
                   "abc",
                   {{K::padding_in_quoted_piece, 1, 4}, {K::short_record, 0, 4}}},
        RecordCase{"blanks_inside_are_no_padding", "m1:4\n", "a  b", {}},
        RecordCase{"bytes",
                   "1:2\n3:4\n5:7\n8:9\n",
                   std::string("\xe9t\xc3\xa9\t\0x", 7) + "\x7f",
                   {{K::nul_byte, 3, 6},
                    {K::not_utf8, 1, 1},
                    {K::control_byte, 3, 5},
                    {K::utf8, 2, 3},
                    {K::short_record, 0, 9}}},
        // A piece that cuts a character in two writes bytes that are not UTF-8.
        RecordCase{"character_cut_by_a_piece", "1:1\n2:2\n", "\xc3\xa9", {{K::not_utf8, 1, 1}}},
        RecordCase{"long_only_with_bytes_past_the_last_column_read",
                   "1:2\n",
                   "ab    x",
                   {{K::long_record, 0, 7}}},
        RecordCase{"trailing_blanks_are_not_long", "1:2\n", "ab    ", {}},
        RecordCase{"record_number_past_seven_digits",
                   "1:1\n@3\n",
                   "a",
                   {{K::number_past_7_digits, 2, 0}},
                   10'000'000},
        RecordCase{"record_number_at_seven_digits", "1:1\n@3\n", "a", {}, 9'999'999},
        // Two lines a record: the number in the second line passes first.
        RecordCase{"line_number_past_seven_digits",
                   "%1\n\\\n%2\n",
                   "",
                   {{K::number_past_7_digits, 3, 0}},
                   5'000'000},
        RecordCase{"line_number_at_seven_digits", "%1\n\\\n%2\n", "", {}, 4'999'999},
        RecordCase{"counter_of_width_0_shows_nothing", "1:1\n@0\n", "a", {}, 10'000'000}),
    [](const testing::TestParamInfo<RecordCase>& param_info) { return param_info.param.what; });

TEST(DataTally, CountsRecordsAndKeepsTheFirstThree) {
  const DataRules rules = rules_of("K,\nm1:3\n4:6\n");
  DataTally tally;
  // Shared by all six records: find_in_record must reset the bits, or the quote of record 1 would
  // be counted again for "abc".
  RecordFindings findings;
  const std::vector<std::string> records = {"a\"c", "abc", "x\"z1,3", "\"bc", "ab\"", "abc123"};
  for (std::size_t k = 0; k < records.size(); ++k) {
    find_in_record(rules, k + 1, records[k], findings);
    add_findings(tally, k + 1, findings);
  }
  EXPECT_EQ(tally.records, 6u);
  // Records 1, 3, 4 and 5. Record 3 has both a quote and a separator but counts once; record 2 is
  // merely short, which breaks no reader.
  EXPECT_EQ(tally.breaking_records, 4u);
  const KindTally& quotes = tally.kinds[static_cast<std::size_t>(K::quote_in_quoted_piece)];
  EXPECT_EQ(quotes.records, 4u);
  EXPECT_EQ(quotes.first[0].record, 1u);
  EXPECT_EQ(quotes.first[1].record, 3u);
  // Record 5 has a quote too, but comes fourth: it is counted and its spot is not kept.
  EXPECT_EQ(quotes.first[2].record, 4u);
  EXPECT_EQ(quotes.first[2].spot.column, 1u);
  EXPECT_EQ(tally.kinds[static_cast<std::size_t>(K::separator_in_unquoted_piece)].records, 1u);
  // The script reads six columns, so the four records of three bytes are short.
  EXPECT_EQ(tally.kinds[static_cast<std::size_t>(K::short_record)].records, 4u);
}

}  // namespace
}  // namespace zel::check
