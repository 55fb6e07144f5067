/*
 * Checks layout_table in two ways: its table goes through read_layout and the fields are compared
 * one by one, and its exact text is compared with and without a date.
 */
#include "layout/layout_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/date_format.h"
#include "layout/layout_reader.h"

namespace zel::layout {
namespace {

Field field_of(std::string name, std::size_t first, std::size_t length, FieldType type) {
  Field field;
  // Copied here because the next line moves name away.
  field.name = name;
  field.given_name = std::move(name);
  field.first = first;
  field.length = length;
  field.type = type;
  return field;
}

TEST(LayoutTable, ReadsBackAsTheSameFields) {
  std::string fault;
  Field when = field_of("when", 12, 8, FieldType::date);
  when.date = *parse_date_format("DDMMYYYY", fault);
  // The first layout leaves offset 5 uncovered; the second has a name that needs quoting and
  // offsets out of order (0, 12, 3). Reading back must add, drop and reorder nothing.
  const std::vector<std::vector<Field>> layouts = {
      {field_of("id", 0, 5, FieldType::integer), field_of("name", 6, 10, FieldType::text)},
      {field_of("a,\"b\"", 0, 1, FieldType::decimal), when, field_of("x", 3, 2, FieldType::raw)},
  };
  for (const std::vector<Field>& fields : layouts) {
    const std::string table = layout_table(fields);
    const Layout read = read_layout(table);
    // Stops the test on a different count, as the loop below indexes both lists by k.
    ASSERT_EQ(read.fields.size(), fields.size()) << table;
    for (std::size_t k = 0; k < fields.size(); ++k) {
      EXPECT_EQ(read.fields[k].name, fields[k].name) << table;
      EXPECT_EQ(read.fields[k].first, fields[k].first) << table;
      EXPECT_EQ(read.fields[k].length, fields[k].length) << table;
      EXPECT_EQ(read.fields[k].type, fields[k].type) << table;
      if (fields[k].type == FieldType::date) {
        EXPECT_EQ(read.fields[k].date.pattern, fields[k].date.pattern) << table;
      }
    }
  }
}

TEST(LayoutTable, AFormatColumnOnlyForDates) {
  std::string fault;
  Field when = field_of("when", 2, 8, FieldType::date);
  when.date = *parse_date_format("YYYYMMDD", fault);
  EXPECT_EQ(layout_table({field_of("a", 0, 2, FieldType::text)}),
            "name,first,last,type\na,1,2,text\n");
  // The text row ends in a comma, its empty format cell; offset 2 and length 8 give columns 3 to
  // 10.
  EXPECT_EQ(layout_table({field_of("a", 0, 2, FieldType::text), when}),
            "name,first,last,type,format\na,1,2,text,\nwhen,3,10,date,YYYYMMDD\n");
}

}  // namespace
}  // namespace zel::layout
