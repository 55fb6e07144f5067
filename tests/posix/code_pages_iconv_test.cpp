// The code page tables against the C library's own converter, byte by byte: a table typed in
// by hand has no other check that each of its 128 upper entries is the right character.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "text/code_pages.h"

namespace zel {
namespace {

struct Page {
  Encoding encoding;
  const char* converter_name;
};

// The byte as UTF-8 by the system's converter, or nothing where it refuses the byte.
std::optional<std::string> converted(iconv_t converter, unsigned byte) {
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char in = static_cast<char>(byte);
  std::array<char, 8> out{};
  char* in_at = &in;
  std::size_t in_left = 1;
  char* out_at = out.data();
  std::size_t out_left = out.size();
  if (iconv(converter, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
    EXPECT_TRUE(errno == EILSEQ || errno == EINVAL) << "byte " << byte << ": errno " << errno;
    return std::nullopt;
  }
  return std::string(out.data(), out.size() - out_left);
}

TEST(CodePages, EveryByteDecodesAsTheSystemConverterDecodesIt) {
  const std::array<Page, 4> pages = {{{Encoding::latin1, "ISO-8859-1"},
                                      {Encoding::cp1252, "CP1252"},
                                      {Encoding::cp437, "CP437"},
                                      {Encoding::cp850, "CP850"}}};
  for (const Page& page : pages) {
    SCOPED_TRACE(page.converter_name);
    const iconv_t converter = iconv_open("UTF-8", page.converter_name);
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1)) << "no converter " << page.converter_name;
    const CodePageTable& table = code_page_table(page.encoding);
    unsigned undefined = 0;
    for (unsigned byte = 0; byte < byte_values; ++byte) {
      const std::optional<std::string> expected = converted(converter, byte);
      const Utf8Char& entry = table[byte];
      const std::string actual(entry.bytes.data(), entry.length);
      if (!expected) {
        ++undefined;
        EXPECT_EQ(entry.length, 0) << "byte 0x" << std::hex << byte << " is undefined";
      } else {
        EXPECT_EQ(actual, *expected) << "byte 0x" << std::hex << byte;
      }
    }
    // The converter refusing nothing would hide a table that wrongly leaves bytes undefined.
    EXPECT_EQ(undefined, page.encoding == Encoding::cp1252 ? 5U : 0U);
    iconv_close(converter);
  }
}

struct EbcdicPage {
  Encoding encoding;
  const char* converter_name;
  // Where the converter's table for a country page differs from its own table for the same page
  // with the euro sign, which can differ only at the currency sign: the chart agrees with the
  // euro page there, so these bytes are checked against it.
  const char* euro_twin = nullptr;
  std::vector<unsigned> twin_bytes = {};
};

// An EBCDIC page decodes through its Latin-1 form; every byte of it is defined.
TEST(CodePages, EveryEbcdicByteDecodesAsTheSystemConverterDecodesIt) {
  const std::vector<EbcdicPage> pages = {
      {Encoding::cp037, "IBM037"},
      {Encoding::cp273, "IBM273"},
      {Encoding::cp277, "IBM277"},
      {Encoding::cp278, "IBM278", "IBM1143", {0x71, 0xE0}},
      {Encoding::cp280, "IBM280"},
      {Encoding::cp284, "IBM284"},
      {Encoding::cp285, "IBM285", "IBM1146", {0xA1}},
      {Encoding::cp297, "IBM297"},
      {Encoding::cp500, "IBM500"},
      {Encoding::cp871, "IBM871", "IBM1149", {0x4A, 0xC0}},
      {Encoding::cp1047, "IBM1047"},
      {Encoding::cp1140, "IBM1140"},
      {Encoding::cp1141, "IBM1141"},
      {Encoding::cp1142, "IBM1142"},
      {Encoding::cp1143, "IBM1143"},
      {Encoding::cp1144, "IBM1144"},
      {Encoding::cp1145, "IBM1145"},
      {Encoding::cp1146, "IBM1146"},
      {Encoding::cp1147, "IBM1147"},
      {Encoding::cp1148, "IBM1148"},
      {Encoding::cp1149, "IBM1149"},
  };
  for (const EbcdicPage& page : pages) {
    SCOPED_TRACE(page.converter_name);
    ASSERT_TRUE(is_ebcdic(page.encoding));
    const iconv_t converter = iconv_open("UTF-8", page.converter_name);
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1)) << "no converter " << page.converter_name;
    const iconv_t twin = page.euro_twin != nullptr ? iconv_open("UTF-8", page.euro_twin) : nullptr;
    ASSERT_NE(twin, reinterpret_cast<iconv_t>(-1)) << "no converter " << page.euro_twin;
    const CodePageTable& table = code_page_table(page.encoding);
    const std::array<unsigned char, byte_values>& latin1 = ebcdic_as_latin1(page.encoding);
    for (unsigned byte = 0; byte < byte_values; ++byte) {
      const Utf8Char& entry = table[latin1[byte]];
      const std::string actual(entry.bytes.data(), entry.length);
      const bool disputed =
          std::find(page.twin_bytes.begin(), page.twin_bytes.end(), byte) != page.twin_bytes.end();
      if (disputed) {
        EXPECT_NE(converted(converter, byte), converted(twin, byte))
            << "byte 0x" << std::hex << byte << " is no longer disputed";
      }
      EXPECT_EQ(actual, converted(disputed ? twin : converter, byte))
          << "byte 0x" << std::hex << byte;
    }
    iconv_close(converter);
    if (twin != nullptr) iconv_close(twin);
  }
}

// UTF-8 is checked, not looked up: its table is Latin-1's, for the places a single byte is shown.
TEST(CodePages, Utf8IsGivenLatin1sTable) {
  EXPECT_EQ(&code_page_table(Encoding::utf8), &code_page_table(Encoding::latin1));
}

}  // namespace
}  // namespace zel
