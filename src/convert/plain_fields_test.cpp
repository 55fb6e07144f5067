#include "convert/plain_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>

#include "convert/field_writer.h"
#include "convert/row_plan.h"
#include "layout/date_format.h"

namespace zel::layout {
namespace {

std::string written(const RowPlan& plan, const WrittenField& field, std::string_view bytes) {
  std::array<char, 128> room{};
  BadKind bad = BadKind::none;
  const char* end = write_field(plan, field, bytes, room.data(), bad);
  return std::string(room.data(), static_cast<std::size_t>(end - room.data())) + "|" +
         std::string(bad_kind_text(bad));
}

// Bytes drawn from an alphabet that makes numbers, dates and near misses of both.
std::string random_text(std::mt19937& random, std::string_view alphabet, std::size_t most) {
  std::uniform_int_distribution<std::size_t> length(0, most);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string text(length(random), ' ');
  for (char& c : text) c = alphabet[pick(random)];
  return text;
}

Layout layout_of(FieldType type, std::string_view pattern, unsigned decimals) {
  Layout layout;
  Field field;
  field.name = "f";
  field.type = type;
  field.first = 0;
  field.length = 64;
  field.decimals = decimals;
  if (type == FieldType::date) {
    std::string fault;
    field.date = parse_date_format(pattern, fault).value();
  }
  layout.fields.push_back(field);
  return layout;
}

// The word-at-a-time routes must write what the general writers write, byte for byte and bad
// for bad, in every quoting.
TEST(PlainFields, WriteWhatTheGeneralWritersWrite) {
  std::mt19937 random(27);
  const struct {
    FieldType type;
    unsigned decimals;
    std::string_view alphabet;
  } numbers[] = {
      {FieldType::integer, 0, "0000123456789 -+.x"},
      {FieldType::decimal, 0, "000123456789 .-+,x"},
      {FieldType::decimal, 2, "000123456789 .-+"},
  };
  for (const Quoting quoting : {Quoting::needed, Quoting::all}) {
    CsvStyle style;
    style.quoting = quoting;
    for (const auto& number : numbers) {
      const Layout layout = layout_of(number.type, "", number.decimals);  // the plan points into it
      const RowPlan plan = plan_rows(layout, style);
      WrittenField general = plan.fields[0];
      general.route = number.type == FieldType::integer ? WriteRoute::integer : WriteRoute::decimal;
      ASSERT_NE(plan.fields[0].route, general.route);
      for (int trial = 0; trial < 20000; ++trial) {
        const std::string text = random_text(random, number.alphabet, 20);
        ASSERT_EQ(written(plan, plan.fields[0], text), written(plan, general, text))
            << '"' << text << '"';
      }
    }
    for (const std::string_view pattern : {"YYYY-MM-DD", "YYYYMMDD", "DD.MM.YY", "MM/DD/YYYY"}) {
      const Layout layout = layout_of(FieldType::date, pattern, 0);
      const RowPlan plan = plan_rows(layout, style);
      ASSERT_NE(plan.fields[0].date_words, no_date_words);
      WrittenField general = plan.fields[0];
      general.date_words = no_date_words;
      for (int trial = 0; trial < 20000; ++trial) {
        // Mostly a real date in the pattern, with one byte changed now and then.
        std::string text(pattern);
        std::uniform_int_distribution<int> digit(0, 9);
        for (char& c : text) {
          if (c == 'Y' || c == 'M' || c == 'D') c = static_cast<char>('0' + digit(random));
        }
        if (trial % 3 == 0) {
          const std::string noise = random_text(random, "0123456789-./ x", 1);
          if (!noise.empty()) text[static_cast<std::size_t>(trial) % text.size()] = noise[0];
        }
        ASSERT_EQ(written(plan, plan.fields[0], text), written(plan, general, text))
            << '"' << text << '"';
      }
    }
  }
}

// Text fields are trimmed and copied a word at a time, their last bytes too: whatever their
// length and blanks, a delimiter, a quote, CR or LF among them quotes the field and a quote is
// doubled.
TEST(PlainFields, TextOfEveryLengthIsTrimmedAndQuotedWhereItNeedsIt) {
  std::mt19937 random(28);
  CsvStyle style;
  const Layout layout = layout_of(FieldType::text, "", 0);
  const RowPlan plan = plan_rows(layout, style);
  for (int trial = 0; trial < 40000; ++trial) {
    const std::string text = random_text(random, "abcdefghij      \t\x7F,\"\r\n", 40);
    const std::size_t first = text.find_first_not_of(' ');
    const std::string trimmed = first == std::string::npos
                                    ? ""
                                    : text.substr(first, text.find_last_not_of(' ') - first + 1);
    bool quoted = false;
    std::string expected;
    for (const char c : trimmed) {
      quoted = quoted || c == ',' || c == '"' || c == '\r' || c == '\n';
      if (c == '"') expected += '"';
      expected += c;
    }
    if (quoted) expected = '"' + expected + '"';
    ASSERT_EQ(written(plan, plan.fields[0], text), expected + "|") << '"' << text << '"';
  }
}

}  // namespace
}  // namespace zel::layout
