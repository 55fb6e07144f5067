#include "convert/stored_value.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>

#include "convert/field_writer.h"
#include "text/code_pages.h"

namespace zel::layout {
namespace {

using namespace std::string_view_literals;

// A field's output and why it failed, as one string.
std::string written(const RowPlan& plan, const WrittenField& field, std::string_view text,
                    std::string_view stored) {
  std::array<char, 128> room{};
  BadKind bad = BadKind::none;
  const char* end = write_field(plan, field, text, stored, room.data(), bad);
  return std::string(room.data(), static_cast<std::size_t>(end - room.data())) + "|" +
         std::string(bad_kind_text(bad));
}

// Bytes mostly of digit halves, now and then of any value, so that both numbers and bad
// bytes come often.
std::string random_bytes(std::mt19937& random, std::size_t count) {
  std::uniform_int_distribution<unsigned> half(0, 11);
  std::uniform_int_distribution<unsigned> any(0, 255);
  std::string bytes;
  for (std::size_t k = 0; k < count; ++k) {
    const unsigned high = std::min(half(random), 9U);
    const unsigned low = std::min(half(random), 9U);
    const bool odd = any(random) < 8;
    bytes.push_back(static_cast<char>(odd ? any(random) : high * 16 + low));
  }
  return bytes;
}

// The value routes must write what the general stored-number path writes, byte for byte and
// bad for bad, for every length, sign, scale and quoting they take.
TEST(StoredValue, WritesWhatTheGeneralPathWrites) {
  std::mt19937 random(25);
  std::uniform_int_distribution<unsigned> any(0, 255);
  const std::array<unsigned char, byte_values>& latin1 = ebcdic_as_latin1(Encoding::cp037);
  const std::array<unsigned char, 4> signs = {0xC, 0xD, 0xF, 0xA};
  const struct {
    WriteRoute route;
    NumberStorage storage;
    std::size_t most_length;
  } kinds[] = {
      {WriteRoute::packed, NumberStorage::packed, most_value_packed_bytes},
      {WriteRoute::binary, NumberStorage::binary, sizeof(std::uint64_t)},
      {WriteRoute::binary, NumberStorage::little_endian_binary, sizeof(std::uint64_t)},
      {WriteRoute::zoned, NumberStorage::overpunch, most_value_zoned_bytes},
  };
  for (const auto& kind : kinds) {
    for (std::size_t trial = 0; trial < 4000; ++trial) {
      RowPlan plan;
      plan.ebcdic = &latin1;
      plan.style.quoting = trial % 7 == 0 ? Quoting::all : Quoting::needed;
      WrittenField field;
      field.storage = kind.storage;
      field.type = FieldType::decimal;
      field.length = 1 + any(random) % kind.most_length;
      field.decimals = any(random) % 5 == 0 ? 0 : any(random) % 12;
      field.scale = trial % 5 == 0 ? 3 : 0;
      field.is_signed = trial % 3 != 0;
      field.sign_place = trial % 2 == 0 ? SignPlace::trailing : SignPlace::leading;
      std::string stored = random_bytes(random, field.length);
      if (kind.storage == NumberStorage::packed) {
        stored.back() = static_cast<char>((stored.back() & 0xF0) | signs[trial % signs.size()]);
      } else if (kind.storage == NumberStorage::overpunch) {
        for (char& c : stored) c = static_cast<char>(0xF0 | (c & 0x0F));
        const std::size_t at = field.sign_place == SignPlace::trailing ? stored.size() - 1 : 0;
        stored[at] = static_cast<char>((signs[trial % signs.size()] << 4U) | (stored[at] & 0x0F));
        if (trial % 11 == 0) stored.front() = '\x40';  // a blank before the digits
      } else if (trial % 2 == 0) {
        stored.front() = static_cast<char>(any(random));  // any bytes are a binary number
      }
      if (trial % 13 == 0) stored.pop_back();  // cut by the record's end
      if (trial % 29 == 0) stored.clear();     // past the record's end
      std::string text;
      for (const char c : stored)
        text.push_back(static_cast<char>(latin1[static_cast<unsigned char>(c)]));
      WrittenField general = field;
      general.route = WriteRoute::decimal;
      field.route = kind.route;
      ASSERT_EQ(written(plan, field, text, stored), written(plan, general, text, stored))
          << "length " << field.length << ", decimals " << field.decimals << ", trial " << trial;
    }
  }
}

// Each half-byte of each width told on its own: a value above 9 in any digit place, or a zone
// other than F off the sign's byte, makes the field bad, and a first nonzero digit in any
// place ends the zeros in front.
TEST(StoredValue, DigitsAndZonesInEveryPlace) {
  const std::array<unsigned char, byte_values>& latin1 = ebcdic_as_latin1(Encoding::cp037);
  RowPlan plan;
  plan.ebcdic = &latin1;
  const auto compare = [&](WriteRoute route, NumberStorage storage, SignPlace sign_place,
                           const std::string& stored) {
    WrittenField field;
    field.storage = storage;
    field.type = FieldType::decimal;
    field.length = stored.size();
    field.decimals = 2;
    field.is_signed = true;
    field.sign_place = sign_place;
    WrittenField general = field;
    general.route = WriteRoute::decimal;
    field.route = route;
    std::string text;
    for (const char c : stored)
      text.push_back(static_cast<char>(latin1[static_cast<unsigned char>(c)]));
    return written(plan, field, text, stored) == written(plan, general, text, stored);
  };
  for (std::size_t length = 1; length <= most_value_packed_bytes; ++length) {
    for (std::size_t place = 0; place + 1 < 2 * length; ++place) {
      for (const unsigned digit : {0x1U, 0x9U, 0xAU, 0xFU}) {
        std::string stored(length, '\0');
        stored.back() = '\x0D';
        const unsigned shift = place % 2 == 0 ? 4 : 0;
        auto& byte = reinterpret_cast<unsigned char&>(stored[place / 2]);
        byte = static_cast<unsigned char>(byte | (digit << shift));
        EXPECT_TRUE(compare(WriteRoute::packed, NumberStorage::packed, SignPlace::trailing, stored))
            << "packed, length " << length << ", place " << place << ", digit " << digit;
      }
    }
  }
  for (std::size_t length = 1; length <= most_value_zoned_bytes; ++length) {
    for (const SignPlace sign_place : {SignPlace::trailing, SignPlace::leading}) {
      for (std::size_t place = 0; place < length; ++place) {
        for (const unsigned byte : {0xF1U, 0xF9U, 0xFAU, 0xC1U, 0xD0U, 0x40U, 0x01U}) {
          std::string stored(length, '\xF0');
          const std::size_t sign_at = sign_place == SignPlace::trailing ? length - 1 : 0;
          stored[sign_at] = '\xD0';
          stored[place] = static_cast<char>(byte);
          EXPECT_TRUE(compare(WriteRoute::zoned, NumberStorage::overpunch, sign_place, stored))
              << "zoned, length " << length << ", place " << place << ", byte " << byte;
        }
      }
    }
  }
}

TEST(StoredValue, LargestValuesOfEachWidth) {
  const struct {
    WriteRoute route;
    NumberStorage storage;
    std::string_view bytes;
    unsigned places;
    std::string_view text;
  } cases[] = {
      {WriteRoute::packed, NumberStorage::packed, "\x99\x99\x99\x99\x99\x99\x99\x99\x9D"sv, 2,
       "-999999999999999.99"},
      {WriteRoute::packed, NumberStorage::packed, "\x00\x00\x00\x00\x00\x00\x00\x00\x0D"sv, 4,
       "0.0000"},
      {WriteRoute::packed, NumberStorage::packed, "\x00\x1C"sv, 5, "0.00001"},
      {WriteRoute::binary, NumberStorage::binary, "\x80\x00\x00\x00\x00\x00\x00\x00"sv, 0,
       "-9223372036854775808"},
      {WriteRoute::binary, NumberStorage::binary, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"sv, 3,
       "-0.001"},
      {WriteRoute::zoned, NumberStorage::overpunch,
       "\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xD9"sv, 0,
       "-9999999999999999999"},
  };
  RowPlan plan;
  for (const auto& c : cases) {
    WrittenField field;
    field.route = c.route;
    field.storage = c.storage;
    field.length = c.bytes.size();
    field.decimals = c.places;
    EXPECT_EQ(written(plan, field, c.bytes, c.bytes), std::string(c.text) + "|");
  }
}

}  // namespace
}  // namespace zel::layout
