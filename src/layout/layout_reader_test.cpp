/*
 * Runs read_layout on short layout texts and compares the Layout or the LayoutError that comes
 * back. Three of the tests walk a table of cases, and SCOPED_TRACE puts the case at hand into any
 * failure message. Valid layouts are checked for form, extent and fields, for date patterns and
 * for the names written; invalid ones for the line and the start of the message. Padding, null
 * tokens and pads are tested through read_layout too, not by calls to their own functions.
 */
#include "layout/layout_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel::layout {
namespace {

using namespace std::string_literals;

// What one field should come out as. first counts from 0 in every form, so a first column of 1 in
// the text is 0 here. The defaults let a plain text field be written as name, first and length.
struct Expected {
  std::string name;
  std::size_t first;
  std::size_t length;
  FieldType type = FieldType::text;
  unsigned decimals = 0;
  std::size_t layout_line = 0;  // 0: not checked
};

// Compares field by field, in layout order. Callers wrap it in a SCOPED_TRACE of their own, so a
// failure shows both the case and the field.
void expect_fields(const Layout& layout, const std::vector<Expected>& fields) {
  // An ASSERT, not an EXPECT: with differing sizes the loop would index past the end of
  // layout.fields. It leaves only this function, so the caller goes on to its next case.
  ASSERT_EQ(layout.fields.size(), fields.size());
  for (std::size_t k = 0; k < fields.size(); ++k) {
    SCOPED_TRACE("field " + std::to_string(k + 1));
    const Field& field = layout.fields[k];
    // A skipped field is not written, so only its given name is kept.
    EXPECT_EQ(field.type == FieldType::skip ? field.given_name : field.name, fields[k].name);
    EXPECT_EQ(field.first, fields[k].first);
    EXPECT_EQ(field.length, fields[k].length);
    EXPECT_EQ(field.type, fields[k].type);
    EXPECT_EQ(field.decimals, fields[k].decimals);
    if (fields[k].layout_line != 0) {
      EXPECT_EQ(field.layout_line, fields[k].layout_line);
    }
  }
}

// One valid layout. what is the text shown on failure; extent is the furthest end of the fields,
// where an open field counts only up to its start.
struct FormCase {
  std::string what;
  std::string text;
  LayoutForm form;
  std::vector<Expected> fields;
  std::size_t extent;
};

TEST(ReadLayout, Forms) {
  const std::vector<FormCase> cases = {
      {"first,last from 1, both ends included",
       "name,first,last\na,1,3\nb,4,4\n",
       LayoutForm::first_last,
       {{"a", 0, 3}, {"b", 3, 1}},
       4},
      {"start,length from 0",
       "column,start,length\na,0,3\nb,3,2\n",
       LayoutForm::start_length,
       {{"a", 0, 3}, {"b", 3, 2}},
       5},
      {"start,length from 1 where the first start is 1",
       "column,start,length\na,1,3\nb,4,2\n",
       LayoutForm::start_length_from_one,
       {{"a", 0, 3}, {"b", 3, 2}},
       5},
      {"a later start of 1 leaves starts from 0",
       "column,start,length\na,0,1\nb,1,1\n",
       LayoutForm::start_length,
       {{"a", 0, 1}, {"b", 1, 1}},
       2},
      {"out of order and overlapping; the extent is the furthest end",
       "name,first,last\nlate,10,12\nearly,1,11\n",
       LayoutForm::first_last,
       {{"late", 9, 3}, {"early", 0, 11}},
       12},
      {"the header's names in any order and letter case, others ignored, after a byte-order mark",
       "\xEF\xBB\xBF"
       "Length,Description,COLUMN,Start,Type,DECIMALS\n"
       "3,the code,code,0,Integer,2\n2,\"say, \"\"hi\"\"\",kind,3,,\n",
       LayoutForm::start_length,
       {{"code", 0, 3, FieldType::integer, 2}, {"kind", 3, 2}},
       5},
      {"CR LF, blanks around cells, blank lines before the header and between fields",
       "\r\n \r\n name , first , last , type \r\n\r\n a , 2 , 3 , raw \r\n,,,\r\nb,1,1,skip\r\n",
       LayoutForm::first_last,
       {{"a", 1, 2, FieldType::raw, 0, 5}, {"b", 0, 1, FieldType::skip, 0, 7}},
       3},
      {"quoted names with the delimiter, quotes and a line end inside",
       "name,first,last\n\"a,b\",1,1\n\"say \"\"hi\"\"\",2,2\n\"two\nlines\",3,3\nnext,4,4\n",
       LayoutForm::first_last,
       {{"a,b", 0, 1, FieldType::text, 0, 2},
        {"say \"hi\"", 1, 1, FieldType::text, 0, 3},
        {"two\nlines", 2, 1, FieldType::text, 0, 4},
        {"next", 3, 1, FieldType::text, 0, 6}},
       4},
      {"every type",
       "name,first,last,type,decimals\nt,1,1,text\ni,2,2,integer,3\nd,3,3,decimal,30\n"
       "w,4,11,date\nr,12,12,raw\ns,13,13,SKIP\n",
       LayoutForm::first_last,
       {{"t", 0, 1},
        {"i", 1, 1, FieldType::integer, 3},
        {"d", 2, 1, FieldType::decimal, 30},
        {"w", 3, 8, FieldType::date},
        {"r", 11, 1, FieldType::raw},
        {"s", 12, 1, FieldType::skip}},
       13},
      {"a row with fewer cells than the header",
       "name,first,last,type,format\na,1,2\n",
       LayoutForm::first_last,
       {{"a", 0, 2}},
       2},
      {"the last row without a line end",
       "name,first,last\na,1,2",
       LayoutForm::first_last,
       {{"a", 0, 2}},
       2},
      {"a field that ends at the longest record",
       "column,start,length\na,0,1048576\n",
       LayoutForm::start_length,
       {{"a", 0, longest_record}},
       longest_record},
      {"widths: each field after the one before, from column 1, types kept",
       "name,width,type,decimals\na,3,integer\ngap,2,skip\nb,4,decimal,2\n",
       LayoutForm::widths,
       {{"a", 0, 3, FieldType::integer},
        {"gap", 3, 2, FieldType::skip},
        {"b", 5, 4, FieldType::decimal, 2}},
       9},
      {"a complete form wins over a width column",
       "name,first,last,width\na,2,3,9\n",
       LayoutForm::first_last,
       {{"a", 1, 2}},
       3},
      // An open last field reads to the record's end: the extent is where it starts.
      {"first,last with an empty last",
       "name,first,last\na,1,3\nrest,4,\n",
       LayoutForm::first_last,
       {{"a", 0, 3}, {"rest", 3, longest_record - 3}},
       3},
      {"start,length with an empty length",
       "column,start,length\na,1,3\nrest,4\n",
       LayoutForm::start_length_from_one,
       {{"a", 0, 3}, {"rest", 3, longest_record - 3}},
       3},
      {"widths with an empty width",
       "name,width\na,5\nrest,\n",
       LayoutForm::widths,
       {{"a", 0, 5}, {"rest", 5, longest_record - 5}},
       5},
      {"an open field before the end of another",
       "name,first,last\nlate,10,12\nall,1,\n",
       LayoutForm::first_last,
       {{"late", 9, 3}, {"all", 0, longest_record}},
       12},
      // Files from older systems: CR alone ends lines where no LF does, padding ends the file.
      {"CR-only line ends, a quoted cell with a CR inside",
       "column,start,length\r\"a\rb\",0,1\rc,1,1\r",
       LayoutForm::start_length,
       {{"a\rb", 0, 1, FieldType::text, 0, 2}, {"c", 1, 1, FieldType::text, 0, 4}},
       2},
      {"a CR alone where LF ends lines is data",
       "name,first,last\na\rb,1,1\n",
       LayoutForm::first_last,
       {{"a\rb", 0, 1}},
       1},
      {"a Ctrl-Z and NUL tail, with line ends between",
       "name,first,last\r\na,1,2\r\n\x1a\n\0\0"s,
       LayoutForm::first_last,
       {{"a", 0, 2}},
       2},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.what);
    // An error thrown for one valid layout is turned into a failure with its line and message, so
    // the cases after it still run.
    try {
      const Layout layout = read_layout(c.text);
      EXPECT_EQ(layout.form, c.form);
      EXPECT_EQ(layout.extent, c.extent);
      // Comes last, after form and extent, so that these are reported even where the number of
      // fields is wrong.
      expect_fields(layout, c.fields);
    } catch (const LayoutError& error) {
      ADD_FAILURE() << "line " << error.line << ": " << error.message;
    }
  }
}

TEST(ReadLayout, DateFormats) {
  // Three ways to give a format: the date type without one, a pattern in lower case, and a pattern
  // with a short year. The first row has fewer cells than the header and so takes the default
  // pattern.
  const Layout layout = read_layout(
      "name,first,last,type,format\nplain,1,8,date\ndotted,9,18,date,dd.mm.yyyy\n"
      "short,19,24,date,MMDDYY\n");
  // Stops the test here if fields are lacking, as the lines below index up to 2.
  ASSERT_EQ(layout.fields.size(), 3U);
  EXPECT_EQ(layout.fields[0].date.pattern, "YYYYMMDD");
  // Patterns are kept in upper case, whatever the layout file used.
  EXPECT_EQ(layout.fields[1].date.pattern, "DD.MM.YYYY");
  // An offset from 0 into the pattern: DD, a dot, MM and a dot fill 0 to 5, so the year begins at
  // 6.
  EXPECT_EQ(layout.fields[1].date.year_at, 6U);
  EXPECT_EQ(layout.fields[2].date.year_digits, 2U);
}

// The names expected, one for each row. A skipped row needs an entry as well, to keep the two
// lists in step, though its name is not compared.
struct NamesCase {
  std::string what;
  std::string rows;  // after the header name,first,last,type
  std::vector<std::string> names;
};

TEST(ReadLayout, NamesMadeUnique) {
  // A repeat takes the first suffix that no field was given or has got. For a_2, a_2, a, a the
  // second field becomes a_2_2 and the last one a_3, because a_2 is taken. For Id, ID, id_2 the
  // second would be ID_2, which is the same as id_2 when letter case is ignored, so it becomes
  // ID_3 and keeps its own capitals. Names made from a place take part too: an empty second name
  // becomes column_2, and a later field given column_2 gets column_2_2.
  const std::vector<NamesCase> cases = {
      {"each repeat gets the next suffix", "a,1,1\na,2,2\na,3,3\n", {"a", "a_2", "a_3"}},
      {"a suffixed name given to a later field is left to it",
       "a,1,1\na,2,2\na_2,3,3\n",
       {"a", "a_3", "a_2"}},
      {"a suffixed name given to an earlier field is left to it",
       "a_2,1,1\na,2,2\na,3,3\n",
       {"a_2", "a", "a_3"}},
      {"a suffixed name used twice is suffixed in turn",
       "a_2,1,1\na_2,2,2\na,3,3\na,4,4\n",
       {"a_2", "a_2_2", "a", "a_3"}},
      {"names that differ only in letter case are one name",
       "Id,1,1\nID,2,2\nid_2,3,3\n",
       {"Id", "ID_3", "id_2"}},
      {"a skipped field neither takes a name nor gets a suffix",
       "a,1,1,skip\na,2,2\nb,3,3\nb,4,4,skip\n",
       {"a", "a", "b", "b"}},
      {"blanks around a name are not part of it", " a ,1,1\na,2,2\n", {"a", "a_2"}},
      {"empty names are named after their place",
       ",1,1\n\"\",2,2\nx,3,3,skip\n  ,4,4\ncolumn_2,5,5\n",
       {"column_1", "column_2", "x", "column_4", "column_2_2"}},
      {"many repeats",
       "x,1,1\nx,1,1\nx,1,1\nx,1,1\nx,1,1\nx,1,1\nx,1,1\nx,1,1\nx,1,1\nx,1,1\nx,1,1\n",
       {"x", "x_2", "x_3", "x_4", "x_5", "x_6", "x_7", "x_8", "x_9", "x_10", "x_11"}},
  };
  for (const NamesCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Layout layout = read_layout("name,first,last,type\n" + c.rows);
    // Ends the whole test, not just this case, since the loop below indexes both lists by the same
    // k.
    ASSERT_EQ(layout.fields.size(), c.names.size());
    for (std::size_t k = 0; k < c.names.size(); ++k) {
      // A skipped field is never passed to UniqueNames, so there is no written name to compare.
      if (layout.fields[k].type == FieldType::skip) continue;
      EXPECT_EQ(layout.fields[k].name, c.names[k]) << "field " << k + 1;
    }
    // The name as given stays for --explain to tell.
    for (const Field& field : layout.fields) {
      if (field.type == FieldType::skip) continue;
      // Making a name unique only appends to it, so the given name must be its beginning. For an
      // unnamed field the given name is empty, and the check holds for any name.
      EXPECT_TRUE(field.name.starts_with(field.given_name)) << field.name;
    }
  }
}

// Looks at both ends of a long run of repeats: the second field has to get _2 and the last one the
// full count, with no number left out or used twice on the way.
TEST(ReadLayout, ManyRepeatsOfANameAreSuffixedInTurn) {
  // At this count, trying the suffixes from _2 upward afresh for every repeat would take about 200
  // million tries, so a slow search shows up as a slow test.
  constexpr std::size_t repeats = 20000;
  std::string text = "name,first,last\n";
  // x and X are one name, so all rows repeat it and the numbers run on across both. That every
  // field covers column 1 is no error, as fields may overlap.
  for (std::size_t k = 0; k < repeats; ++k) text += k % 2 == 0 ? "x,1,1\n" : "X,1,1\n";
  const Layout layout = read_layout(text);
  // Index 1 is odd and therefore an X row; the suffix follows the case in which that field was
  // given. The last index, 19999, is odd as well, hence X_20000.
  EXPECT_EQ(layout.fields[1].name, "X_2");
  EXPECT_EQ(layout.fields[repeats - 1].name, "X_" + std::to_string(repeats));
}

// One faulty layout. line is the line that LayoutError must carry, or 0 where the fault belongs to
// the file as a whole, such as having no fields or only skipped ones.
struct ErrorCase {
  std::string text;
  std::size_t line;
  std::string message;  // the start of the message
};

TEST(ReadLayout, ErrorsNameTheirLine) {
  const std::vector<ErrorCase> cases = {
      {"", 0, "expected a header row and fields; the file is empty"},
      {"\n \n\r\n", 0, "expected a header row and fields; the file is empty"},
      {"\xEF\xBB\xBF", 0, "expected a header row and fields; the file is empty"},
      {"name,first,last\n", 0, "expected at least one field after the header row"},
      {"name,first,last\n\n,,\n", 0, "expected at least one field after the header row"},
      {"name,first,last,type\na,1,1,skip\n", 0, "expected at least one field that is not skipped"},
      {"\n\nname,start,length\na,1,2\n", 3, "expected a header row with the columns"},
      {"name,first\n", 1, "expected a header row with the columns"},
      {"name,first,last,column,start,length\n", 1, "the header row names both"},
      {"name,first,last,Type,TYPE\n", 1, "the header row names the column type twice"},
      {"name,first,last\na,1,2\n\nb,3,x\n", 4,
       "the last column \"x\" is not a whole number from 1"},
      {"name,first,last\na,0,2\n", 2, "the first column \"0\" is not a whole number from 1"},
      {"name,first,last\na,,2\n", 2, "no first column; expected a whole number from 1"},
      {"name,first,last\na,+1,2\n", 2, "the first column \"+1\" is not"},
      {"name,first,last\na,1.0,2\n", 2, "the first column \"1.0\" is not"},
      {"name,first,last\na,5,4\n", 2, "the last column 4 is before the first column 5"},
      {"name,first,last\na,1,1048577\n", 2, "the last column \"1048577\" is not"},
      {"name,first,last\na,1,99999999999999999999999\n", 2, "the last column"},
      {"column,start,length\na,-1,2\n", 2, "the start \"-1\" is not a whole number from 0"},
      {"column,start,length\na,0,0\n", 2, "the length \"0\" is not a whole number from 1"},
      {"column,start,length\na,0,1\nb,1048576,1\n", 3, "the field ends past column 1048576"},
      {"column,start,length\na,1,1\nb,0,1\n", 3, "expected a start of 1 or more"},
      {"name,first,last,type\na,1,2\nb,3,4,money\n", 3, "the type \"money\" is none of"},
      {"name,first,last,type,decimals\na,1,4,decimal,x\n", 2, "decimals \"x\" is not a whole"},
      {"name,first,last,type,decimals\na,1,4,decimal,31\n", 2, "decimals \"31\" is not a whole"},
      {"name,first,last,type,decimals\na,1,4,decimal,-1\n", 2, "decimals \"-1\" is not a whole"},
      {"name,first,last,type,decimals\na,1,4,text,2\n", 2, "decimals are for integer and decimal"},
      {"name,first,last,type,decimals\na,1,4,date,1\n", 2, "decimals are for integer and decimal"},
      {"name,first,last,type,format\na,1,8,date,YYYYMM\n", 2,
       "the date format \"YYYYMM\" lacks DD"},
      {"name,first,last,type,format\na,1,8,integer,YYYYMMDD\n", 2,
       "the number format \"YYYYMMDD\""},
      {"name,first,last,type,format\na,1,8,text,YYYYMMDD\n", 2,
       "a format is for a date, time or number"},
      {"name,first,last,type,format\na,1,3,integer,binary\n", 2, "a binary number of 2, 4 or 8"},
      {"name,first,last,type,format\na,1,7,date,YYYYMMDD\n", 2,
       "expected a field of at least 8 columns for the date format YYYYMMDD"},
      {"name,first,last,type,format\na,1,9,date,DD.MM.YYYY\n", 2,
       "expected a field of at least 10 columns"},
      {"name,first,last\n\"a,1,2\n", 2, "a quoted field is never closed"},
      {"name,first,last\n\"a\nb\",1,1\n\"c,1,2\n", 4, "a quoted field is never closed"},
      {"name,first,last\n\"a\"x,1,2\n", 2, "expected a comma or the end of the line"},
      {"name,first,last\n\"two\nlines\",1,1\nb,0,1\n", 4, "the first column \"0\" is not"},
      {"name,first,last\n\xE9,1,1\n", 2, "expected UTF-8 text"},
      {"name,first,last\na\0b,1,1\n"s, 2, "expected text without NUL bytes"},
      {"name,first,last\na,1,\nb,2,2\n", 2, "no end given; only the last field may run"},
      {"name,width\na,\nb,1\n", 2, "no end given; only the last field may run"},
      {"name,width\na,0\n", 2, "the width \"0\" is not a whole number from 1"},
      {"name,first,last,type,format\na,1,,integer,packed\n", 2,
       "an overpunched, packed or binary number needs its last column"},
      {"name,first,last,type,format\na,1,8,datetime,YYYYMMDD\n", 2,
       "the datetime format \"YYYYMMDD\" lacks HH"},
      {"name,first,last,type,format\na,1,8,date,YYYYMMDDHH\n", 2,
       "the date format \"YYYYMMDDHH\" has a time"},
      {"name,first,last,type,format\na,1,8,time,YYHHMI\n", 2,
       "the time format \"YYHHMI\" has a date part"},
      {"name,first,last,type,null\na,1,8,skip,NA\n", 2, "a null token is for a field"},
      {"name,first,last,null\na,1,8,NA||x\n", 2, "the null token \"\" is not printable ASCII"},
      {"name,first,last,null\na,1,8,\xC3\xA9\n", 2, "the null token \"\xC3\xA9\" is not"},
      {"name,first,last,pad\na,1,8,__\n", 2, "the pad \"__\" is not one character"},
      {"name,first,last,pad\na,1,8,x\n", 2, "the pad \"x\" is not one character"},
      {"name,first,last,pad\na,1,8,5\n", 2, "the pad \"5\" is not one character"},
      {"name,first,last,type,pad\na,1,8,raw,_\n", 2, "a pad is for a field that is trimmed"},
      {"name,first,last,type,pad\na,1,8,decimal,-\n", 2, "the pad \"-\" is a character of"},
      {"name,first,last,type,pad\na,1,8,date,0\n", 2, "the pad 0 is a digit"},
      {"name,first,last,type,format,pad\na,1,4,integer,binary,*\n", 2,
       "a pad is for numbers of characters"},
      {"name,first,last\na,1,1,\xC3\n", 2, "expected UTF-8 text"},
  };
  for (const ErrorCase& c : cases) {
    // The layout text itself names the case, as the table has no separate description.
    SCOPED_TRACE(c.text);
    try {
      read_layout(c.text);
      // Reached only if read_layout returned, which for these texts is the failure; without this
      // line such a case would pass unnoticed.
      ADD_FAILURE() << "read without an error";
    } catch (const LayoutError& error) {
      // The message is added to the output, so a wrong line number also shows which error was
      // thrown.
      EXPECT_EQ(error.line, c.line) << error.message;
      // Only the beginning is compared, so the table can leave out the long tails that list what
      // was expected.
      EXPECT_TRUE(error.message.starts_with(c.message)) << error.message;
    }
  }
}

}  // namespace
}  // namespace zel::layout
