#include "layout/record_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/layout_reader.h"

namespace zel::layout {
namespace {

using namespace std::string_literals;

// Header, detail and trailer records, told by their first column; a filler line of nines is
// told before the trailer, whose first column it shares.
constexpr std::string_view three_types =
    "record,name,first,last,type,value\n"
    "head,kind,1,1,skip,H\n"
    "head,date,2,9,text\n"
    "detail,kind,1,1,skip,D\n"
    "detail,code,2,3,text,\n"
    "detail,amount,4,9,integer\n"
    "filler,nines,1,4,skip,9999\n"
    "trailer,kind,1,1,text,9\n"
    "trailer,count,2,4,integer\n"
    "detail,code,10,11,text\n";

TEST(RecordTypes, ReadInOrderOfFirstUseWithTheirTestsAndOwnNames) {
  const Layout layout = read_layout(three_types);
  ASSERT_EQ(layout.record_types.size(), 4U);
  const std::vector<std::string> names = {"head", "detail", "filler", "trailer"};
  for (std::size_t k = 0; k < names.size(); ++k) {
    EXPECT_EQ(layout.record_types[k].name, names[k]);
    ASSERT_EQ(layout.record_types[k].tests.size(), 1U);
  }
  EXPECT_EQ(layout.record_types[2].tests[0].value, "9999");
  EXPECT_EQ(layout.record_types[1].layout_line, 4U);

  // A type's fields are its own, in layout order, their names unique within it alone.
  const Layout detail = record_type_layout(layout, 1);
  ASSERT_EQ(detail.fields.size(), 4U);
  EXPECT_EQ(detail.fields[1].name, "code");
  EXPECT_EQ(detail.fields[3].name, "code_2");
  EXPECT_EQ(detail.extent, 11U);
  EXPECT_TRUE(detail.record_types.empty());
  EXPECT_EQ(record_type_layout(layout, 3).fields[0].name, "kind");
  EXPECT_EQ(record_type_layout(layout, 3).extent, 4U);

  EXPECT_TRUE(writes_fields(layout, 1));
  EXPECT_FALSE(writes_fields(layout, 2));
  EXPECT_EQ(record_type_named(layout, "trailer"), 3U);
  EXPECT_EQ(record_type_named(layout, "Trailer"), no_record_type);
}

TEST(RecordTypes, ARecordIsOfTheFirstTypeWhoseTestsItPasses) {
  const Layout layout = read_layout(
      "record,name,first,last,value\n"
      "a,x,1,1,A\n"
      "a,y,3,4,12\n"
      "b,x,1,1,A\n"
      "c,x,2,4,Z\n");
  struct Case {
    std::string record;
    std::size_t type;
  };
  const std::vector<Case> cases = {
      {"A-12", 0},
      {"A-13", 1},  // the first type needs both its tests
      {"A", 1},
      {"A-1", 1},
      {"B-12", no_record_type},
      {"XZ  Y", 2},  // a value is padded with blanks to its columns' width
      {"XZ", 2},     // and a record too short for them reads as ending in blanks
      {"XZZ", no_record_type},
      {"", no_record_type},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(record_type_of(layout.record_types, c.record), c.type) << '"' << c.record << '"';
  }
}

// A segment's test: a value shorter than its columns, which then hold blanks or low-values,
// and other values that do as well.
TEST(RecordTypes, AValueOfFewerColumnsOrAnotherOfTheType) {
  RecordType segment;
  segment.tests.push_back({1, "AB", 0, 4, {"C"}});
  const std::vector<RecordType> types = {segment};
  struct Case {
    std::string record;
    bool passes;
  };
  const std::vector<Case> cases = {
      {"xAB  y", true},  {"xAB\0\0y"s, true},
      {"xAB \0"s, true}, {"xAB", true},  // the columns past the record read as blanks
      {"xC   ", true},   {"xC", true},
      {"xABCDy", false}, {"x AB ", false},  // the value begins the columns
      {"xA", false},     {"x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(record_type_of(types, c.record) == 0, c.passes) << testing::PrintToString(c.record);
  }
}

TEST(RecordTypes, AValueColumnWithoutARecordColumnIsANote) {
  const Layout layout = read_layout("name,first,last,value\na,1,1,x\na,2,2,\n");
  EXPECT_TRUE(layout.record_types.empty());
  EXPECT_EQ(layout.fields[1].name, "a_2");
}

TEST(RecordTypes, LayoutErrors) {
  struct Case {
    std::string rows;
    std::size_t line;
    std::string message;  // its start
  };
  const std::vector<Case> cases = {
      {"a,x,1,1,A\n,y,2,2,\n", 3, "no record type; every field of this layout names one"},
      {"a b,x,1,1,A\n", 2, "the record type \"a b\" is not a name of letters"},
      {"../a,x,1,1,A\n", 2, "the record type \"../a\" is not a name"},
      {std::string(65, 'a') + ",x,1,1,A\n", 2, "the record type \"aaaa"},
      {"nul,x,1,1,A\n", 2, "the record type nul is a device on Windows"},
      {"COM1,x,1,1,A\n", 2, "the record type COM1 is a device on Windows"},
      {"head,x,1,1,A\nHead,x,1,1,B\n", 3, "the record types head and Head differ only in"},
      {"a,x,1,2,ABC\n", 2, "the value \"ABC\" is wider than the field's 2 columns"},
      {"a,x,1,1,\xC3\xA9\n", 2, "the value \"\xC3\xA9\" is not ASCII text"},
      {"a,x,1,1,A\nb,x,1,1,\n", 3, "the record type b has no field with a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    try {
      read_layout("record,name,first,last,value\n" + c.rows);
      ADD_FAILURE() << "read without an error";
    } catch (const LayoutError& error) {
      EXPECT_EQ(error.line, c.line) << error.message;
      EXPECT_TRUE(error.message.starts_with(c.message)) << error.message;
    }
  }
}

}  // namespace
}  // namespace zel::layout
