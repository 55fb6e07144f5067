// Stored numbers of up to 20 digits, written from their bytes in one pass: a mainframe record
// holds dozens of them, and the general path of stored_number.h, which spells each out as text
// for the number writer to read again, costs several times as much. Longer ones take that path.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "layout/layout.h"
#include "platform/compiler.h"

namespace zel::layout {

// The longest packed field written here: 17 digits and the sign.
inline constexpr std::size_t most_value_packed_bytes = 9;
// The longest zoned one: 19 digits are below 2^64.
inline constexpr std::size_t most_value_zoned_bytes = 19;
// The most places after the point written here.
inline constexpr unsigned most_value_places = 24;

namespace stored_value_detail {

constexpr unsigned nibble_bits = 4;
constexpr unsigned nibble_mask = 0xF;
constexpr unsigned largest_digit = 9;
constexpr unsigned positive_sign = 0xC;
constexpr unsigned negative_sign = 0xD;
constexpr unsigned unsigned_sign = 0xF;
constexpr unsigned ebcdic_zero = 0xF0;
constexpr unsigned bits_per_byte = 8;
constexpr std::uint64_t ten = 10;
constexpr std::uint64_t hundred = 100;
constexpr std::size_t byte_count = 256;
constexpr std::size_t most_binary_digits = 20;  // of 2^64

using DigitPair = std::array<char, 2>;

// A packed byte's two digits as characters; a zero byte where either half is no digit.
constexpr std::array<DigitPair, byte_count> packed_pairs = [] {
  std::array<DigitPair, byte_count> pairs{};
  for (unsigned high = 0; high <= largest_digit; ++high) {
    for (unsigned low = 0; low <= largest_digit; ++low) {
      pairs[(high << nibble_bits) | low] = {static_cast<char>('0' + high),
                                            static_cast<char>('0' + low)};
    }
  }
  return pairs;
}();

constexpr std::array<DigitPair, hundred> decimal_pairs = [] {
  std::array<DigitPair, hundred> pairs{};
  for (unsigned k = 0; k < hundred; ++k) {
    pairs[k] = {static_cast<char>('0' + k / ten), static_cast<char>('0' + k % ten)};
  }
  return pairs;
}();

constexpr std::array<std::uint64_t, most_binary_digits> powers_of_ten = [] {
  std::array<std::uint64_t, most_binary_digits> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    power *= ten;
  }
  return powers;
}();

constexpr std::size_t word_bits = 64;
constexpr std::uint64_t every_zone = 0xF0F0'F0F0'F0F0'F0F0;
// Whether every half-byte of value is 0 to 9, its highest one 0. Six added to each half-byte
// carries out of those above 9 alone, and the carries show as the bits where the sum differs
// from the plain sum of the halves.
ZEL_ALWAYS_INLINE bool all_decimal_nibbles(std::uint64_t value) {
  constexpr std::uint64_t sixes = 0x0666'6666'6666'6666;
  constexpr std::uint64_t carries = 0x1111'1111'1111'1110;
  return (((value + sixes) ^ value ^ sixes) & carries) == 0;
}
// The digits of a value, one at least.
ZEL_ALWAYS_INLINE std::size_t digit_count(std::uint64_t value) {
  // log10(2) is about 1233 / 4096: the count from the bits, then one power to tell.
  constexpr unsigned log10_of_2_times_4096 = 1233;
  constexpr unsigned by_4096 = 12;
  const auto guess =
      static_cast<std::size_t>((std::bit_width(value | 1U) * log10_of_2_times_4096) >> by_4096);
  return std::max<std::size_t>(1, guess + (value >= powers_of_ten[guess] ? 1 : 0));
}

// Packed digits from index first to end, the digit at index i the high half of byte i / 2 where
// i is even, the low half where it is odd.
ZEL_ALWAYS_INLINE char* write_nibbles(std::string_view bytes, std::size_t first, std::size_t end,
                                      char* out) {
  std::size_t at = first;
  if (at < end && at % 2 != 0) {
    *out++ = static_cast<char>('0' + (static_cast<unsigned char>(bytes[at / 2]) & nibble_mask));
    ++at;
  }
  for (; at + 2 <= end; at += 2) {
    std::memcpy(out, packed_pairs[static_cast<unsigned char>(bytes[at / 2])].data(), 2);
    out += 2;
  }
  if (at < end) {
    *out++ = static_cast<char>('0' + (static_cast<unsigned char>(bytes[at / 2]) >> nibble_bits));
  }
  return out;
}

// The digits of packed bytes by index, for write_digits. Classes, not lambdas: a lambda's call
// is not always inlined, and these run for most fields of a mainframe record.
struct PackedDigits {
  std::string_view bytes;
  ZEL_ALWAYS_INLINE char* operator()(std::size_t first, std::size_t end, char* to) const {
    return write_nibbles(bytes, first, end, to);
  }
};

// Zoned digits: every byte's low half is its digit, the sign's carrier's too.
struct ZonedDigits {
  std::string_view bytes;
  [[nodiscard]] ZEL_ALWAYS_INLINE unsigned digit(std::size_t k) const {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[k])) & nibble_mask;
  }
  ZEL_ALWAYS_INLINE char* operator()(std::size_t first, std::size_t end, char* to) const {
    for (std::size_t k = first; k < end; ++k) *to++ = static_cast<char>('0' + digit(k));
    return to;
  }
};

// The zeros of a picture's P places after the digits, unless the value is a bare 0.
ZEL_ALWAYS_INLINE char* write_scale(unsigned places, unsigned scale, bool zero, char* out) {
  if (scale > 0 && (places > 0 || !zero)) {
    std::memset(out, '0', scale);
    out += scale;
  }
  return out;
}

// Digits of a stored number, zeros of them leading.
struct DigitRun {
  std::size_t count = 0;
  std::size_t zeros = 0;
};

// A number of digits over 10^places: a minus where it is below zero, no zeros before the whole
// part but one, exactly places after the point. Each digit by index through
// digits_from(first, end, out).
template <typename Digits>
ZEL_ALWAYS_INLINE char* write_digits(bool negative, DigitRun run, unsigned places, unsigned scale,
                                     char* out, const Digits& digits_from) {
  const std::size_t count = run.count;
  const std::size_t zeros = run.zeros;
  const bool zero = zeros >= count;
  if (negative && !zero) *out++ = '-';
  const std::size_t given = std::min<std::size_t>(count, places);
  const std::size_t whole = count - given;
  if (zeros >= whole) {
    *out++ = '0';
  } else {
    out = digits_from(zeros, whole, out);
  }
  if (places > 0) {
    *out++ = '.';
    for (std::size_t k = given; k < places; ++k) *out++ = '0';
    out = digits_from(whole, count, out);
  }
  return write_scale(places, scale, zero, out);
}

// An integer of count bytes at bytes, its highest first unless little_endian.
template <std::size_t count>
ZEL_ALWAYS_INLINE std::uint64_t assembled(const char* bytes, bool little_endian) {
  std::uint64_t value = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t at = little_endian ? count - 1 - k : k;
    value = (value << bits_per_byte) | static_cast<unsigned char>(bytes[at]);
  }
  return value;
}

// One to eight bytes, highest first, by widths the compiler knows: each a load and a swap.
// NOLINTBEGIN(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers): the widths
// are the cases themselves.
ZEL_ALWAYS_INLINE std::uint64_t assembled_big_endian(std::string_view bytes) {
  switch (bytes.size()) {
    case 1:
      return assembled<1>(bytes.data(), false);
    case 2:
      return assembled<2>(bytes.data(), false);
    case 3:
      return assembled<3>(bytes.data(), false);
    case 4:
      return assembled<4>(bytes.data(), false);
    case 5:
      return assembled<5>(bytes.data(), false);
    case 6:
      return assembled<6>(bytes.data(), false);
    case 7:
      return assembled<7>(bytes.data(), false);
    default:
      return assembled<sizeof(std::uint64_t)>(bytes.data(), false);
  }
}
// NOLINTEND(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers)
}  // namespace stored_value_detail

// Each writer below writes a stored number at out as the number writer writes its digits: a
// minus where it is below zero, no zeros before the whole part but one, exactly places after
// the point, then scale zeros for a picture's P places after the digits unless it is a bare 0.
// At most places + scale + 22 bytes. Nothing where the bytes are no number.

// Two digits a byte, the last half-byte the sign (C or F positive, D negative); at most
// most_value_packed_bytes, one at least.
ZEL_ALWAYS_INLINE char* write_packed(std::string_view bytes, unsigned places, unsigned scale,
                                     char* out) {
  namespace d = stored_value_detail;
  if (bytes.empty() || bytes.size() > most_value_packed_bytes) return nullptr;
  const std::size_t last = bytes.size() - 1;
  if (bytes.size() <= sizeof(std::uint64_t)) {
    // Up to 15 digits in one register: every half-byte told a digit at once and the zeros in
    // front counted from the leading zero bits, not a byte at a time.
    const std::uint64_t word = d::assembled_big_endian(bytes);
    const unsigned sign = word & d::nibble_mask;
    const std::uint64_t digits = word >> d::nibble_bits;
    if (!d::all_decimal_nibbles(digits) ||
        (sign != d::positive_sign && sign != d::negative_sign && sign != d::unsigned_sign)) {
      return nullptr;
    }
    const std::size_t count = 2 * last + 1;
    const std::size_t unused_bits = d::word_bits - d::nibble_bits * count;
    const std::size_t zeros =
        (static_cast<std::size_t>(std::countl_zero(digits)) - unused_bits) / d::nibble_bits;
    return d::write_digits(sign == d::negative_sign, {count, zeros}, places, scale, out,
                           d::PackedDigits{bytes});
  }
  char seen = '0';  // every pair's first digit and'ed: a zero byte stays
  for (std::size_t k = 0; k < last; ++k) {
    seen = static_cast<char>(seen & d::packed_pairs[static_cast<unsigned char>(bytes[k])][0]);
  }
  const auto end_byte = static_cast<unsigned char>(bytes[last]);
  const unsigned high = end_byte >> d::nibble_bits;
  const unsigned sign = end_byte & d::nibble_mask;
  if (seen == 0 || high > d::largest_digit ||
      (sign != d::positive_sign && sign != d::negative_sign && sign != d::unsigned_sign)) {
    return nullptr;
  }
  // The zeros in front, from the bytes: whole zero bytes, then perhaps a high half.
  std::size_t zero_bytes = 0;
  while (zero_bytes < last && bytes[zero_bytes] == 0) ++zero_bytes;
  const unsigned next_high =
      zero_bytes < last ? static_cast<unsigned char>(bytes[zero_bytes]) >> d::nibble_bits : high;
  const std::size_t zeros = 2 * zero_bytes + (next_high == 0 ? 1 : 0);
  return d::write_digits(sign == d::negative_sign, {2 * last + 1, zeros}, places, scale, out,
                         d::PackedDigits{bytes});
}

// Zoned digits as an EBCDIC record's own bytes hold them (zone F, the digit below it), the
// digit at place carrying the sign in its zone (C or F positive, D negative); at most
// most_value_zoned_bytes, one at least.
ZEL_ALWAYS_INLINE char* write_ebcdic_zoned(std::string_view bytes, SignPlace place, unsigned places,
                                           unsigned scale, char* out) {
  namespace d = stored_value_detail;
  if (bytes.empty() || bytes.size() > most_value_zoned_bytes) return nullptr;
  const std::size_t sign_at = place == SignPlace::trailing ? bytes.size() - 1 : 0;
  const auto carrier = static_cast<unsigned char>(bytes[sign_at]);
  const unsigned zone = carrier >> d::nibble_bits;
  if (zone != d::positive_sign && zone != d::negative_sign && zone != d::unsigned_sign) {
    return nullptr;
  }
  if (bytes.size() <= sizeof(std::uint64_t)) {
    // Up to eight bytes in one register: the zones compared at once, the carrier's taken as F,
    // the digits checked by one carry test and their zeros in front counted from the leading
    // zero bits.
    const std::size_t unused_bits = d::word_bits - d::bits_per_byte * bytes.size();
    const std::uint64_t word = d::assembled_big_endian(bytes);
    const std::uint64_t zone_bits = d::every_zone >> unused_bits;
    const std::size_t carrier_shift = d::bits_per_byte * (bytes.size() - 1 - sign_at);
    const std::uint64_t digit_bits = word & ~d::every_zone;
    if (((word & zone_bits) | (std::uint64_t{d::ebcdic_zero} << carrier_shift)) != zone_bits ||
        !d::all_decimal_nibbles(digit_bits)) {
      return nullptr;
    }
    const std::size_t zeros =
        (static_cast<std::size_t>(std::countl_zero(digit_bits)) - unused_bits) / d::bits_per_byte;
    return d::write_digits(zone == d::negative_sign, {bytes.size(), zeros}, places, scale, out,
                           d::ZonedDigits{bytes});
  }
  // The carrier is at one end; the other bytes must be F0 to F9.
  const std::size_t begin = sign_at == 0 ? 1 : 0;
  unsigned largest = carrier & d::nibble_mask;
  for (std::size_t k = begin; k < begin + bytes.size() - 1; ++k) {
    largest = std::max(
        largest, static_cast<unsigned>(static_cast<unsigned char>(bytes[k])) - d::ebcdic_zero);
  }
  if (largest > d::largest_digit ||
      (zone != d::positive_sign && zone != d::negative_sign && zone != d::unsigned_sign)) {
    return nullptr;
  }
  const d::ZonedDigits digits{bytes};
  std::size_t zeros = 0;
  while (zeros < bytes.size() && digits.digit(zeros) == 0) ++zeros;
  return d::write_digits(zone == d::negative_sign, {bytes.size(), zeros}, places, scale, out,
                         digits);
}

// An integer of one to eight bytes, big-endian unless little_endian, two's complement where it
// is signed. Its digits are written from the right, two a division by a constant.
ZEL_ALWAYS_INLINE char* write_binary(std::string_view bytes, bool is_signed, bool little_endian,
                                     unsigned places, unsigned scale, char* out) {
  namespace d = stored_value_detail;
  if (bytes.empty() || bytes.size() > sizeof(std::uint64_t)) return nullptr;
  // The usual widths by a count the compiler knows, which it reads as one load.
  std::uint64_t value = 0;
  switch (bytes.size()) {
    case 2:
      value = d::assembled<2>(bytes.data(), little_endian);
      break;
    case 4:
      value = d::assembled<4>(bytes.data(), little_endian);
      break;
    case sizeof(std::uint64_t):
      value = d::assembled<sizeof(std::uint64_t)>(bytes.data(), little_endian);
      break;
    default:
      for (std::size_t k = 0; k < bytes.size(); ++k) {
        const std::size_t at = little_endian ? bytes.size() - 1 - k : k;
        value = (value << d::bits_per_byte) | static_cast<unsigned char>(bytes[at]);
      }
  }
  const auto width = static_cast<unsigned>(bytes.size()) * d::bits_per_byte;
  const bool negative = is_signed && ((value >> (width - 1)) & 1U) != 0;
  if (negative) {
    // The two's complement of a value of width bits, without overflow for the least one.
    const std::uint64_t mask = width == sizeof(std::uint64_t) * d::bits_per_byte
                                   ? ~std::uint64_t{0}
                                   : (std::uint64_t{1} << width) - 1;
    value = ((~value) & mask) + 1;
  }
  const bool zero = value == 0;
  if (negative && !zero) *out++ = '-';
  const std::size_t count = std::max<std::size_t>(d::digit_count(value), places + 1);
  char* const end = out + count + (places > 0 ? 1 : 0);
  char* at = end;
  unsigned written = 0;
  for (; written + 2 <= places; written += 2) {
    at -= 2;
    std::memcpy(at, d::decimal_pairs[value % d::hundred].data(), 2);
    value /= d::hundred;
  }
  if (written < places) {
    *--at = static_cast<char>('0' + value % d::ten);
    value /= d::ten;
  }
  if (places > 0) *--at = '.';
  while (value >= d::hundred) {
    at -= 2;
    std::memcpy(at, d::decimal_pairs[value % d::hundred].data(), 2);
    value /= d::hundred;
  }
  if (value >= d::ten) {
    at -= 2;
    std::memcpy(at, d::decimal_pairs[value].data(), 2);
  } else {
    *--at = static_cast<char>('0' + value);
  }
  return d::write_scale(places, scale, zero, end);
}

}  // namespace zel::layout
