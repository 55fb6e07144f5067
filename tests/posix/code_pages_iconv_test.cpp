// The code page tables against the C library's own converter, byte by byte: a table typed in
// by hand has no other check that each of its 128 upper entries is the right character.
#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>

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

// UTF-8 is checked, not looked up: its table is Latin-1's, for the places a single byte is shown.
TEST(CodePages, Utf8IsGivenLatin1sTable) {
  EXPECT_EQ(&code_page_table(Encoding::utf8), &code_page_table(Encoding::latin1));
}

}  // namespace
}  // namespace zel
