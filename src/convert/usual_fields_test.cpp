#include "convert/usual_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "convert/field_writer.h"
#include "layout/date_format.h"

namespace zel::layout {
namespace {

Layout one_field(FieldType type, std::string_view pattern) {
  Layout layout;
  Field field;
  field.name = "f";
  field.type = type;
  field.length = 40;
  if (type == FieldType::date) {
    std::string fault;
    field.date = parse_date_format(pattern, fault).value();
  }
  layout.fields.push_back(field);
  return layout;
}

// What the row loop writes for the field: the usual writer's bytes where it takes the field,
// the general writer's where it gives nothing. Either way they must be the general writer's.
void expect_general_bytes(const RowPlan& plan, std::string_view bytes) {
  std::array<char, 256> usual{};
  std::array<char, 256> general{};
  BadKind bad = BadKind::none;
  const char* const general_end = write_field(plan, plan.fields[0], bytes, general.data(), bad);
  const char* const usual_end = write_usual_field(plan, plan.fields[0], bytes, usual.data());
  if (usual_end == nullptr) return;
  ASSERT_EQ(bad, BadKind::none) << '"' << bytes << '"';
  ASSERT_EQ(
      std::string_view(usual.data(), static_cast<std::size_t>(usual_end - usual.data())),
      std::string_view(general.data(), static_cast<std::size_t>(general_end - general.data())))
      << '"' << bytes << '"';
}

// The word test is exact: a byte of any value, in any place, decides it as a byte at a time
// would, whatever the bytes beside it (a byte above ASCII must not hide its neighbour).
TEST(UsualFields, APlainWordIsOneOfPlainBytesAlone) {
  for (const char delimiter : {',', ';', '\t', '|'}) {
    CsvStyle style;
    style.delimiter = delimiter;
    const RowPlan plan = plan_rows(one_field(FieldType::text, ""), style);
    std::mt19937 random(static_cast<std::mt19937::result_type>(delimiter));
    const std::string_view usual = "ab ,;|\t\"\r\n\x01\x1F\x20\x7F\x80\xFF\xE9\xAC\xA2";
    std::uniform_int_distribution<std::size_t> pick(0, usual.size() - 1);
    std::uniform_int_distribution<int> any_byte(0, 255);
    for (int trial = 0; trial < 100000; ++trial) {
      std::array<char, word_bytes> bytes{};
      bool plain = true;
      for (char& c : bytes) {
        c = trial % 2 == 0 ? usual[pick(random)] : static_cast<char>(any_byte(random));
        const auto byte = static_cast<unsigned char>(c);
        plain = plain && byte >= ' ' && byte < first_upper_byte && c != '"' && c != delimiter;
      }
      std::uint64_t word = 0;
      std::memcpy(&word, bytes.data(), word_bytes);
      ASSERT_EQ(is_plain_word(plan, word), plain) << std::string_view(bytes.data(), word_bytes);
    }
  }
}

TEST(UsualFields, TextWritesWhatTheGeneralWriterWrites) {
  std::mt19937 random(29);
  const std::string_view alphabet = "abcdefgh      ,;\"\t\r\n\x7F\xC3\xA9\x80";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> length(0, 40);
  for (const Quoting quoting : {Quoting::needed, Quoting::text, Quoting::all}) {
    for (const bool keep_blanks : {false, true}) {
      CsvStyle style;
      style.quoting = quoting;
      style.keep_blanks = keep_blanks;
      style.delimiter = quoting == Quoting::text ? ';' : ',';
      const RowPlan plan = plan_rows(one_field(FieldType::text, ""), style);
      for (int trial = 0; trial < 20000; ++trial) {
        std::string text(length(random), ' ');
        // Mostly letters and blanks, as most text is.
        for (char& c : text) c = alphabet[trial % 4 == 0 ? pick(random) : pick(random) % 14];
        expect_general_bytes(plan, text);
      }
    }
  }
}

// The days near each month's end, and the dates that are none (all zeros, year zero, month 13),
// in each kind of pattern: the usual writer takes the real days alone, "-" where it gives
// nothing, and the general writer agrees with what it writes.
TEST(UsualFields, DatesAreTakenWhereTheyNameARealDay) {
  struct Case {
    std::string_view pattern;
    std::string_view text;
    std::string_view written;
  };
  const Case cases[] = {
      {"YYYY-MM-DD", "2024-02-29", "2024-02-29"},
      {"YYYY-MM-DD", "2023-02-29", "-"},
      {"YYYY-MM-DD", "1900-02-29", "-"},
      {"YYYY-MM-DD", "2000-02-29", "2000-02-29"},
      {"YYYY-MM-DD", "2024-04-31", "-"},
      {"YYYY-MM-DD", "2024-12-31", "2024-12-31"},
      {"YYYY-MM-DD", "2024-13-01", "-"},
      {"YYYY-MM-DD", "2024-00-10", "-"},
      {"YYYY-MM-DD", "2024-01-00", "-"},
      {"YYYY-MM-DD", "0000-00-00", "-"},
      {"YYYY-MM-DD", "0000-01-01", "-"},
      {"YYYY-MM-DD", "  2024-01-28", "2024-01-28"},
      {"YYYY-MM-DD", "2024/01/28", "-"},
      {"DD.MM.YY", "29.02.68", "2068-02-29"},
      {"DD.MM.YY", "29.02.69", "-"},
      {"DD.MM.YY", "31.06.24", "-"},
      {"DD.MM.YY", "00.00.00", "-"},
      {"MM/DD/YYYY", "02/28/2023", "2023-02-28"},
      {"YYYYMMDD", "20240930", "2024-09-30"},
      {"YYYYMMDD", "20240931", "-"},
      {"YYYYMMDD", "99991231", "9999-12-31"},
  };
  for (const Quoting quoting : {Quoting::needed, Quoting::all}) {
    CsvStyle style;
    style.quoting = quoting;
    for (const Case& c : cases) {
      const Layout layout = one_field(FieldType::date, c.pattern);  // the plan points into it
      const RowPlan plan = plan_rows(layout, style);
      ASSERT_NE(plan.fields[0].date_words, no_date_words) << c.pattern;
      std::array<char, 64> room{};
      const char* const end = write_usual_field(plan, plan.fields[0], c.text, room.data());
      std::string expected(c.written);
      if (quoting == Quoting::all && expected != "-") expected = '"' + expected + '"';
      EXPECT_EQ(end == nullptr
                    ? "-"
                    : std::string(room.data(), static_cast<std::size_t>(end - room.data())),
                expected)
          << c.text;
      expect_general_bytes(plan, c.text);
    }
  }
}

}  // namespace
}  // namespace zel::layout
