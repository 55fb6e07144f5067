/*
 * Checks the script made from small layouts built by hand: its exact lines, the limits at and just
 * past their edge, and the fields that rule a script out. field_of and layout_of make the input
 * with columns as a person counts them. The limit cases compare the whole list of overruns, so a
 * message too many fails as surely as one missing.
 */
#include "csv/zel_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel {
namespace {

using layout::FieldType;

// Takes the first and last column counted from 1, both included, and stores a start from 0 and a
// length: 6 and 15 become first 5 and length 10.
layout::Field field_of(std::string name, std::size_t first, std::size_t last, FieldType type) {
  layout::Field field;
  field.name = std::move(name);
  field.first = first - 1;
  field.length = last - first + 1;
  field.type = type;
  return field;
}

layout::Layout layout_of(std::vector<layout::Field> fields) {
  layout::Layout layout;
  layout.fields = std::move(fields);
  return layout;
}

// The fields are out of column order on purpose: the items must follow the layout, not the record.
// The name with a line end inside must come out on one comment line, as "a b".
TEST(ZelScript, AQuotedRangeForTextARangeForTheRestUnderTheirNames) {
  const layout::Layout layout = layout_of({
      field_of("name", 6, 15, FieldType::text),
      field_of("id", 1, 5, FieldType::integer),
      field_of("filler", 16, 17, FieldType::skip),
      field_of("raw", 18, 19, FieldType::raw),
      field_of("when", 20, 27, FieldType::date),
      field_of("a\nb", 28, 30, FieldType::decimal),
  });
  const ZelScript script = zel_script_for(layout, '\t');
  ASSERT_TRUE(script.overruns.empty());
  // Drops the opening comment lines, so their wording can change without failing the test; the + 1
  // leaves out the line end found before the K.
  const std::string body = script.text.substr(script.text.find("\nK") + 1);
  EXPECT_EQ(body, "K\t\n! name\nm6:15\n! id\n1:5\n! raw\nm18:19\n! when\n20:27\n! a b\n28:30\n");
}

// An empty list of overruns means that a script is expected.
struct LimitCase {
  std::string_view what;
  std::vector<layout::Field> fields;
  char delimiter;
  std::vector<std::string> overruns;
};

std::vector<layout::Field> copies(std::size_t count, const layout::Field& field) {
  return std::vector<layout::Field>(count, field);
}

// Each case passes one limit at most and stays under the others, so its list holds one message or
// none.
TEST(ZelScript, WhereItPassesZelsLimitsAndWhereItJustFits) {
  const layout::Field one = field_of("x", 1, 1, FieldType::integer);
  const layout::Field three =
      field_of("x", 100, 100, FieldType::text);                  // m100:100, 3 characters out
  std::vector<layout::Field> text_of_1024 = copies(113, three);  // 3 + 113 * 9 + 4 characters
  text_of_1024.push_back(one);
  // The K directive and 113 items of 9 characters make 3 + 1017 = 1020; "10:10" and its comma add
  // 6, where "1:1" and its comma added 4.
  std::vector<layout::Field> text_of_1026 = copies(113, three);
  text_of_1026.push_back(field_of("y", 10, 10, FieldType::integer));
  const std::vector<LimitCase> cases = {
      {"200 entries", copies(200, one), ',', {}},
      {"201 entries",
       copies(201, one),
       ',',
       {"entries: 201 fields to write, 1 more than zel's 200"}},
      {"a script text of 1024 characters", text_of_1024, ',', {}},
      {"a script text of 1026 characters",
       text_of_1026,
       ',',
       {"script text: 1026 characters joined, 2 more than zel's 1024"}},
      {"an output line of 512 characters", {field_of("t", 1, 510, FieldType::text)}, ',', {}},
      {"an output line of 513 characters",
       {field_of("t", 1, 507, FieldType::text), one, one},
       ',',
       {"output line: 513 characters, 1 more than zel's 512"}},
      {"column 999", {field_of("z", 990, 999, FieldType::integer)}, ',', {}},
      {"column 1000",
       {one, field_of("z", 995, 1000, FieldType::integer),
        field_of("w", 997, 998, FieldType::text)},
       ',',
       {"record columns: the field \"z\" ends at column 1000, 1 past column 999, the last a range "
        "of zel can name"}},
      {"a skipped field past every limit", {one, field_of("s", 1, 5000, FieldType::skip)}, ',', {}},
      {"a blank delimiter",
       {one},
       ' ',
       {"the delimiter: a K directive cannot give a blank alone, as zel drops the blanks that end "
        "a line"}},
  };
  for (const LimitCase& c : cases) {
    const ZelScript script = zel_script_for(layout_of(c.fields), c.delimiter);
    EXPECT_EQ(script.overruns, c.overruns) << c.what;
    // A text and a reason must not come together, nor may both be lacking.
    EXPECT_EQ(script.text.empty(), !c.overruns.empty()) << c.what;
  }
}

// One layout passes four limits at once, and the messages must come in the order of the checks.
// "m1:1000" and its comma take 8 characters, so 3 + 300 * 8 = 2403; the line takes 300 * 1002
// characters and 299 delimiters, 300899.
TEST(ZelScript, EveryLimitPassedIsTold) {
  const ZelScript script =
      zel_script_for(layout_of(copies(300, field_of("x", 1, 1000, FieldType::text))), ',');
  ASSERT_EQ(script.overruns.size(), 4U);
  EXPECT_TRUE(script.overruns[0].starts_with("entries: 300 fields"));
  EXPECT_TRUE(script.overruns[1].starts_with("script text: 2403 characters"));
  EXPECT_TRUE(script.overruns[2].starts_with("output line: 300899 characters"));
  EXPECT_TRUE(script.overruns[3].starts_with("record columns:"));
}

// The layout is far within the limits, so the storage alone must stop the script, with a single
// message.
TEST(ZelScript, PackedAndBinaryNumbersHaveNoScript) {
  layout::Field packed = field_of("amount", 1, 4, FieldType::decimal);
  packed.storage = layout::NumberStorage::packed;
  const ZelScript script = zel_script_for(layout_of({packed}), ',');
  ASSERT_EQ(script.overruns.size(), 1U);
  EXPECT_TRUE(script.overruns[0].starts_with("the field \"amount\" holds a packed or binary"));
}

}  // namespace
}  // namespace zel
