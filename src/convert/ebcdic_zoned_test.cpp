// Zoned numbers of EBCDIC records in every page: the sign is in the zone of a byte, and the
// character the page gives that byte has no say.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "convert/field_writer.h"
#include "convert/row_plan.h"

namespace zel::layout {
namespace {

std::vector<Encoding> ebcdic_encodings() {
  std::vector<Encoding> pages;
  for (int k = 0; k <= static_cast<int>(Encoding::cp1149); ++k) {
    if (is_ebcdic(static_cast<Encoding>(k))) pages.push_back(static_cast<Encoding>(k));
  }
  return pages;
}

// The field as written from the record's bytes in the page, or "bad".
std::string written(Encoding encoding, SignPlace place, const std::string& stored) {
  Layout layout;
  Field field;
  field.length = stored.size();
  field.type = FieldType::integer;
  field.storage = NumberStorage::overpunch;
  field.sign_place = place;
  layout.fields.push_back(field);
  CsvStyle style;
  style.encoding = encoding;
  const RowPlan plan = plan_rows(layout, style);
  std::string text = stored;
  for (char& c : text) c = static_cast<char>((*plan.ebcdic)[static_cast<unsigned char>(c)]);
  std::string out(plan.field_bound, '\0');
  BadKind bad = BadKind::none;
  char* const end = write_field(plan, plan.fields[0], text, stored, out.data(), bad);
  if (bad != BadKind::none) return "bad";
  return std::string(out.data(), static_cast<std::size_t>(end - out.data()));
}

// The byte other than skip that the page's Latin-1 form turns into c.
std::string byte_read_as(Encoding encoding, char c, unsigned skip) {
  const std::array<unsigned char, byte_values>& latin1 = ebcdic_as_latin1(encoding);
  for (unsigned byte = 0; byte < byte_values; ++byte) {
    if (latin1[byte] == static_cast<unsigned char>(c) && byte != skip) {
      return std::string(1, static_cast<char>(byte));
    }
  }
  return {};
}

TEST(EbcdicZoned, SignsAreTheZonesOfTheBytesInEveryPage) {
  const std::vector<Encoding> pages = ebcdic_encodings();
  EXPECT_EQ(pages.size(), 21U);
  for (const Encoding page : pages) {
    SCOPED_TRACE(encoding_name(page));
    EXPECT_EQ(written(page, SignPlace::trailing, "\xF1\xF2\xC0"), "120");
    EXPECT_EQ(written(page, SignPlace::trailing, "\xF1\xF2\xD0"), "-120");
    EXPECT_EQ(written(page, SignPlace::trailing, "\xF1\xF2\xD9"), "-129");
    EXPECT_EQ(written(page, SignPlace::trailing, "\xF1\xF2\xF3"), "123");
    EXPECT_EQ(written(page, SignPlace::leading, "\xD0\xF1\xF2"), "-12");
    EXPECT_EQ(written(page, SignPlace::leading, "\x40\xC0\xF1\xF2\x40"), "12");
    EXPECT_EQ(written(page, SignPlace::trailing, "\x40\x40\x40"), "");
    // A page's own braces, where they are not at C0 and D0, are bytes of no sign; and a sign
    // counts only on the digit that carries it.
    for (const std::string& brace :
         {byte_read_as(page, '{', 0xC0), byte_read_as(page, '}', 0xD0)}) {
      if (brace.empty()) continue;
      EXPECT_EQ(written(page, SignPlace::trailing, "\xF1\xF2" + brace), "bad");
    }
    EXPECT_EQ(written(page, SignPlace::trailing, "\xD1\xF2\xF3"), "bad");
    EXPECT_EQ(written(page, SignPlace::leading, "\xF1\xF2\xC3"), "bad");
  }
}

}  // namespace
}  // namespace zel::layout
