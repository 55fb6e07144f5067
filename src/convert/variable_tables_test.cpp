// Fields placed by the counts of their records' variable tables, and the whole numbers those
// counts and lengths are read as.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "convert/field_integer.h"
#include "convert/row_plan.h"
#include "layout/copybook_reader.h"

namespace zel::layout {
namespace {

using namespace std::string_literals;

// Each written field's bytes in the record as placed, "-" for an entry past its count.
std::string placed_values(const Layout& layout, const std::string& record, std::size_t& extent) {
  const RowPlan plan = plan_rows(layout, CsvStyle{});
  ConversionRoom room;
  // The record is given as number 7, starting at byte 100 of the file. The test of counts out of
  // range relies on both: a count at byte 3 of the record is told at offset 103.
  const PlacedFields placed = place_fields(plan, layout.extent, {record, record, 100}, 7, room);
  extent = placed.extent;
  std::string values;
  for (const WrittenField& field : placed.fields) {
    // Length 0 marks an entry past its table's count. A field that is placed but lies beyond a
    // short record's end keeps its length and gives empty text, so the two cases show differently,
    // as "-" and as nothing.
    values += field.length == 0 ? "-" : std::string(field_bytes(field, record));
    values += '|';
  }
  return values;
}

TEST(PlaceFields, CountsMoveTheFieldsAfterTheirTables) {
  // Two tables, the second's count between them, and a field after each.
  const Layout layout = read_copybook(
      "01 R.\n 05 N PIC 9.\n 05 T OCCURS 0 TO 3 DEPENDING ON N.\n  10 A PIC X.\n  10 B PIC 9.\n"
      " 05 M PIC 9.\n 05 U PIC X OCCURS 1 TO 2 DEPENDING ON M.\n 05 Z PIC XX.\n");
  struct Case {
    std::string record;
    std::string values;
    std::size_t extent;
  };
  // The extent is 1 for N, 2 for each entry of T, 1 for M, 1 for each entry of U and 2 for Z.
  // Counts of 3 and 2 give 1 + 6 + 1 + 2 + 2 = 12. The cut record has 7 bytes but an extent of 9,
  // as the extent follows the counts and not the bytes present.
  const std::vector<Case> cases = {
      {"3a1b2c32uvzz", "3|a|1|b|2|c|3|2|u|v|zz|", 12},
      {"1a11uzz", "1|a|1|-|-|-|-|1|u|-|zz|", 7},
      {"02uvzz", "0|-|-|-|-|-|-|2|u|v|zz|", 6},
      // A record cut short: the fields past its end are empty, as in any short record.
      {"2a1b21u", "2|a|1|b|2|-|-|1|u|-||", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    std::size_t extent = 0;
    EXPECT_EQ(placed_values(layout, c.record, extent), c.values);
    EXPECT_EQ(extent, c.extent);
  }
}

TEST(PlaceFields, ACountOutOfRangeIsToldWithItsOffsetInTheFile) {
  const Layout layout = read_copybook(
      "01 R.\n 05 N PIC 9.\n 05 T PIC X OCCURS 0 TO 2 DEPENDING ON N.\n 05 M PIC 9.\n"
      " 05 U PIC X OCCURS 1 TO 2 DEPENDING ON M.\n");
  struct Case {
    std::string record;
    std::size_t table;
    std::uint64_t offset;
    std::string bytes;
  };
  // Table 0 is T, with at most 2 entries, and table 1 is U, with at least 1. M has no fixed place:
  // after "2ab" it would stand at byte 3, where the record has already ended, so the offset is 103
  // and there are no bytes to show.
  const std::vector<Case> cases = {
      {"3abc1u", 0, 100, "3"}, {"x", 0, 100, "x"}, {"1a0", 1, 102, "0"},  // below the least
      {"0 ", 1, 101, " "},                                                // blank is no count
      {"2ab", 1, 103, ""},  // the record ends before the count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    std::size_t extent = 0;
    try {
      placed_values(layout, c.record, extent);
      // Reached only when nothing was thrown, which would otherwise let the case pass without
      // checking anything.
      ADD_FAILURE() << "placed without an error";
    } catch (const CountOutOfRange& count) {
      EXPECT_EQ(count.record, 7u);
      EXPECT_EQ(count.table, c.table);
      EXPECT_EQ(count.offset, c.offset);
      EXPECT_EQ(count.bytes, c.bytes);
    }
  }
}

TEST(FieldInteger, EveryStorageOfAWholeNumber) {
  const auto field = [](NumberStorage storage, std::size_t length, bool is_signed = true) {
    WrittenField written;
    written.type = FieldType::integer;
    written.storage = storage;
    written.length = length;
    written.is_signed = is_signed;
    return written;
  };
  struct Case {
    WrittenField field;
    std::string bytes;
    std::optional<std::int64_t> value;
  };
  // Nineteen nines are more than a signed 64-bit number holds, so they give nothing rather than a
  // wrapped value. In overpunch the last character carries a digit and the sign: "}" is 0 and
  // minus, so "01}" is -10. In packed storage the last half byte is the sign, C for plus and D for
  // minus. Binary is read high byte first, so 01 00 is 256.
  const std::vector<Case> cases = {
      {field(NumberStorage::display, 4), "0012", 12},
      {field(NumberStorage::display, 4), "  12", 12},
      {field(NumberStorage::display, 4), "-12 ", -12},
      {field(NumberStorage::display, 4), "12- ", -12},
      {field(NumberStorage::display, 4), "    ", std::nullopt},
      {field(NumberStorage::display, 4), "1 2 ", std::nullopt},
      {field(NumberStorage::display, 4), "1.2 ", std::nullopt},
      {field(NumberStorage::display, 19), std::string(19, '9'), std::nullopt},
      {field(NumberStorage::overpunch, 3), "01}", -10},
      {field(NumberStorage::packed, 2), "\x12\x3C"s, 123},
      {field(NumberStorage::packed, 2), "\x12\x3D"s, -123},
      {field(NumberStorage::binary, 2), "\x01\x00"s, 256},
      {field(NumberStorage::binary, 2), "\xFF\xFF"s, -1},
      {field(NumberStorage::binary, 2, false), "\xFF\xFF"s, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(field_integer(c.field, c.bytes, c.bytes), c.value);
  }
  // With one decimal "012" stands for 1.2, which is no whole number and so cannot serve as a
  // count.
  WrittenField decimal = field(NumberStorage::display, 3);
  decimal.decimals = 1;
  EXPECT_EQ(field_integer(decimal, "012", "012"), std::nullopt);
}

}  // namespace
}  // namespace zel::layout
