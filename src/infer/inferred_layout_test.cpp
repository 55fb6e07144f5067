/*
 * Feeds sample records through start_sample and add_sample_record and checks the fields that
 * inferred_fields draws from the facts. Tables of cases cover where fields begin and end, which
 * type they get, dates, and what counts as a letter in an encoding. A last check on random records
 * compares the inferred types with the number and calendar code of the conversion, so that a type
 * is not given to a column that holds a value it cannot read. Records must be added before the
 * fields are asked for, as the facts build up one record at a time.
 */
#include "infer/inferred_layout.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "convert/calendar.h"
#include "convert/number_value.h"
#include "infer/sample_facts.h"

namespace zel::layout {
namespace {

// The inferred fields as "first-last type", columns from 1, a date with its pattern.
std::string inferred(const std::vector<std::string_view>& records,
                     Encoding encoding = Encoding::utf8) {
  SampleFacts facts = start_sample(encoding);
  for (const std::string_view record : records) add_sample_record(facts, record);
  std::string shown;
  for (const Field& field : inferred_fields(facts)) {
    if (!shown.empty()) shown += ", ";
    // A start from 0 plus the length is the last column counted from 1: first 3 and length 2 show
    // as 4-5.
    shown += std::to_string(field.first + 1) + "-" + std::to_string(field.first + field.length) +
             " " + std::string(type_name(field.type));
    if (field.type == FieldType::date) shown += " " + field.date.pattern;
  }
  return shown;
}

// The records go in from left to right, which matters where a later one is longer than those
// before; fields is the text that inferred gives.
struct InferCase {
  std::string_view what;
  std::vector<std::string_view> records;
  std::string_view fields;
};

// A boundary needs the agreement of all the records: "AB12" with "CD34" splits after column 2, but
// "ABC2" has a letter in column 3, so the change there is not in every record and the field stays
// whole. The change may go either way from record to record, as with "A1" and "1A". Records of
// different lengths check that columns added late count as blank in the earlier records.
TEST(InferredLayout, BoundariesWhereEveryRecordShowsOne) {
  const std::vector<InferCase> cases = {
      {"a column blank in every record", {"ab cd", "ef gh"}, "1-2 text, 4-5 text"},
      {"a column blank in some records only", {"ab cd", "abxcd"}, "1-5 text"},
      {"letters to digits in every record", {"AB12", "CD34"}, "1-2 text, 3-4 integer"},
      {"digits to letters in every record", {"12AB", "34CD"}, "1-2 integer, 3-4 text"},
      {"either way, record by record", {"A1", "1A"}, "1-1 text, 2-2 text"},
      {"a change in some records only", {"AB12", "ABC2"}, "1-4 text"},
      {"a change to a sign or point is none", {"12-AB", "12.AB"}, "1-5 text"},
      {"blanks at the start and the end", {"   ab  ", "  abc   "}, "3-5 text"},
      {"a short record is blank past its end", {"ab cd", "ab"}, "1-2 text, 4-5 text"},
      {"a longer record later", {"12", "12 34"}, "1-2 integer, 4-5 integer"},
      {"a longer record later closes a gap", {"12", "1234"}, "1-4 integer"},
      {"an empty record", {"", "ab"}, "1-2 text"},
      {"every record blank", {"   ", ""}, ""},
  };
  for (const InferCase& c : cases) EXPECT_EQ(inferred(c.records), c.fields) << c.what;
}

// Integer and decimal need every walk through the columns to read as one number; otherwise the
// field stays text. A zero that leads other digits keeps a field of plain digits as text, but a
// sign or point anywhere decides for decimal first, so "007.5" does not. In "1.25" and "12.5" the
// points stand in different columns, yet the facts of neighbouring columns show no path through
// both, so the field is still a decimal.
TEST(InferredLayout, TypesEveryRecordReadsAs) {
  const std::vector<InferCase> cases = {
      {"digits padded with blanks", {"  42", "1017", "    "}, "1-4 integer"},
      {"digits padded with zeros in one record", {"  42", "0017", "1234"}, "1-4 text"},
      {"zeros after blanks", {"  42", " 007"}, "2-4 text"},
      {"a zero alone, or inside the digits", {"   0", "1007", "  10"}, "1-4 integer"},
      {"zeros before a sign or a point", {"  0.5", "007.5", "-0012"}, "1-5 decimal"},
      {"zeros of a field after letters", {"AB007", "CD123"}, "1-2 text, 3-5 text"},
      {"zeros of a field after a number", {"12 007", "34 123"}, "1-2 integer, 4-6 text"},
      {"a sign after, a point", {"  1.50-", " 12.25 ", "  3.00+"}, "2-7 decimal"},
      {"a sign alone before the digits", {" -12", "  +7"}, "2-4 decimal"},
      {"a blank between a sign and digits", {"- 12", "12 -"}, "1-4 decimal"},
      {"points at different places", {"1.25", "12.5"}, "1-4 decimal"},
      {"a blank inside the digits", {"12 4", "1234"}, "1-4 text"},
      {"two signs", {"-12-", "1234"}, "1-4 text"},
      {"a sign with no digit", {"- ", "12"}, "1-2 text"},
      {"a point with no digit", {". ", "12"}, "1-2 text"},
      {"two points", {"1.2.", "1234"}, "1-4 text"},
      {"a digit among letters", {"A1B", "CDE"}, "1-3 text"},
  };
  for (const InferCase& c : cases) EXPECT_EQ(inferred(c.records), c.fields) << c.what;
}

// A date needs a pattern that no record breaks and that at least one record bears out. Blanks and
// zeros do neither, so a column of zeros alone falls through to the number rules and, having
// leading zeros, ends as text. "01022023" fits two patterns and the first in the list wins. A
// record of "2023" rules the date out whether it comes before or after the eight digits, by
// widening in one case and by the cut window in the other.
TEST(InferredLayout, DatesOfEightDigitsInEveryRecord) {
  const std::vector<InferCase> cases = {
      {"the year first", {"20230115", "19991231"}, "1-8 date YYYYMMDD"},
      {"the year last", {"31122023", "29022024"}, "1-8 date DDMMYYYY"},
      {"the month first", {"12312023", "02292024"}, "1-8 date MMDDYYYY"},
      {"the day or the month first, both possible", {"01022023"}, "1-8 date DDMMYYYY"},
      {"no date in some records", {"20230115", "00000000", "        "}, "1-8 date YYYYMMDD"},
      {"a day that does not exist", {"20230115", "20230229"}, "1-8 integer"},
      {"zeros only", {"00000000"}, "1-8 text"},
      {"nine digits", {"202301151"}, "1-9 integer"},
      {"among letters", {"AB20230115CD"}, "1-2 text, 3-10 date YYYYMMDD, 11-12 text"},
      {"cut by a short record", {"20230115", "2023"}, "1-8 integer"},
      {"a date that a longer record makes", {"2023", "20230115"}, "1-8 integer"},
  };
  for (const InferCase& c : cases) EXPECT_EQ(inferred(c.records), c.fields) << c.what;
}

// The same byte can be a letter in one encoding and not in another, so each case names its own.
struct EncodingCase {
  std::string_view what;
  Encoding encoding;
  std::vector<std::string_view> records;
  std::string_view fields;
};

// A split needs a letter against a digit, so whether the byte after "12" counts as a letter shows
// in the boundary. 0xD7 is the multiplication sign in Latin-1 and makes no split; 0x82 is a letter
// in cp437 and a control character in Latin-1. Both bytes of a UTF-8 letter are letters, so they
// share one field.
TEST(InferredLayout, LettersAsTheEncodingHasThem) {
  const std::vector<EncodingCase> cases = {
      {"a Latin-1 letter", Encoding::latin1, {"12\xE9\xE9", "34ab"}, "1-2 integer, 3-4 text"},
      {"a Latin-1 sign that is no letter", Encoding::latin1, {"12\xD7", "34a"}, "1-3 text"},
      {"a UTF-8 letter", Encoding::utf8, {"12\xC3\xA9", "34ab"}, "1-2 integer, 3-4 text"},
      {"a byte that is no UTF-8", Encoding::utf8, {"12\xE9", "34a"}, "1-3 text"},
      {"a cp437 letter", Encoding::cp437, {"12\x82", "34a"}, "1-2 integer, 3-3 text"},
      {"the same byte in Latin-1", Encoding::latin1, {"12\x82", "34a"}, "1-3 text"},
  };
  for (const EncodingCase& c : cases)
    EXPECT_EQ(inferred(c.records, c.encoding), c.fields) << c.what;
}

// Records with one byte a character keep the kind of each character, so the inferred columns
// are characters and its boundaries fall where they did.
TEST(InferredLayout, OneByteACharacterKeepsEachCharactersKind) {
  // The literals are broken before the digits because a hex escape takes in all the hex digits
  // after it: "\xAB12" would be read as one escape.
  const std::vector<InferCase> cases = {
      {"a letter of two bytes",
       {"Zo\xC3\xAB"
        "12",
        "Bob34"},
       "1-3 text, 4-5 integer"},
      {"a sign that is no letter",
       {"Zo\xC2\xB0"
        "12",
        "Bob34"},
       "1-5 text"},
      {"a byte that is no UTF-8",
       {"Zo\xE9"
        "12",
        "Bob34"},
       "1-5 text"},
      {"a letter of three bytes", {"\xE1\xB8\x80 1", "a 2"}, "1-1 text, 3-3 integer"},
  };
  for (const InferCase& c : cases) {
    // Holds the bytes that the converted record is a view of, and is overwritten by the next
    // record. Here "Zo\xC3\xAB" and "12" shrink from six bytes to five, so the digits stand in
    // columns 4-5 as in "Bob34".
    std::string room;
    SampleFacts facts = start_sample(Encoding::utf8);
    for (const std::string_view record : c.records) {
      add_sample_record(facts, one_byte_a_character(record, room));
    }
    std::string shown;
    for (const Field& field : inferred_fields(facts)) {
      if (!shown.empty()) shown += ", ";
      shown += std::to_string(field.first + 1) + "-" + std::to_string(field.first + field.length) +
               " " + std::string(type_name(field.type));
    }
    EXPECT_EQ(shown, c.fields) << c.what;
  }
}

// Whether zel-csv reads the value as the field's type: no bad value.
bool reads_as_its_type(const Field& field, std::string_view record) {
  // A record that ends before the field gives an empty value, and one that ends inside it gives
  // what is there.
  std::string value(field.first < record.size() ? record.substr(field.first, field.length) : "");
  // A value of blanks alone is erased whole here; the search below then finds nothing, and npos +
  // 1 wraps to 0, which erases nothing more from an empty string.
  value.erase(0, value.find_first_not_of(' '));
  value.erase(value.find_last_not_of(' ') + 1);
  if (value.empty() || field.type == FieldType::text) return true;
  if (field.type == FieldType::date) {
    // Zeros stand for no date, as they do when the facts are gathered.
    if (value.find_first_not_of('0') == std::string::npos) return true;
    const auto number = [&](std::size_t at, std::size_t count) {
      return std::stoi(value.substr(at, count));
    };
    // The length and the digits are tested first, because std::stoi throws on text that is no
    // number and substr on a position past the end.
    return value.size() == sampled_date_length &&
           value.find_first_not_of("0123456789") == std::string::npos &&
           is_real_day({number(field.date.year_at, 4), number(field.date.month_at, 2),
                        number(field.date.day_at, 2)});
  }
  std::string out(value.size() + 3, ' ');
  return write_number(value, 0, field.type == FieldType::decimal, out.data()) != nullptr;
}

// The facts are of neighbouring columns, not of whole records; a type they give must still
// hold for every record sampled.
TEST(InferredLayout, EveryRecordReadsAsTheTypeInferred) {
  // The fixed seed gives the same records on each run of a build, so a failure can be repeated.
  std::mt19937 random(20240601);
  // Three of the 17 characters are blanks, so padding and gaps come up often; the others are those
  // that a number can hold, and one letter.
  constexpr std::string_view alphabet = "   0123456789-+.a";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> record_count(2, 4);
  // Lengths from 0 to 8 bring in empty records, records longer than those before, and fields just
  // long enough for a date.
  std::uniform_int_distribution<std::size_t> record_length(0, 8);
  for (int round = 0; round < 5000; ++round) {
    std::vector<std::string> records(record_count(random));
    for (std::string& record : records) {
      record.resize(record_length(random));
      for (char& c : record) c = alphabet[pick(random)];
    }
    SampleFacts facts = start_sample(Encoding::utf8);
    for (const std::string& record : records) add_sample_record(facts, record);
    for (const Field& field : inferred_fields(facts)) {
      // This checks one direction only: a field left as text passes whatever it holds, so a type
      // refused without need would not show here.
      for (const std::string& record : records) {
        ASSERT_TRUE(reads_as_its_type(field, record))
            << "columns " << field.first + 1 << "-" << field.first + field.length << " as "
            << type_name(field.type) << " in \"" << record << "\"";
      }
    }
  }
}

// The number in a name counts fields, not columns, so the blank columns between them leave no gap.
TEST(InferredLayout, NamesFromTheLeft) {
  SampleFacts facts = start_sample(Encoding::utf8);
  add_sample_record(facts, "ab 12 cd");
  const std::vector<Field> fields = inferred_fields(facts);
  ASSERT_EQ(fields.size(), 3U);
  for (std::size_t k = 0; k < fields.size(); ++k) {
    EXPECT_EQ(fields[k].name, "field_" + std::to_string(k + 1));
    EXPECT_EQ(fields[k].given_name, fields[k].name);
  }
}

}  // namespace
}  // namespace zel::layout
