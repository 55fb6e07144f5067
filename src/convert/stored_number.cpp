/*
 * Turns zoned, packed, binary and floating-point bytes into a sign and decimal digits in the
 * caller's buffer, and hands back a view of the part used, which lasts only as long as that
 * buffer. Zoned and packed digits are carried over in place; integers of up to 8 bytes go through
 * a 64-bit value and std::to_chars, 16-byte ones through a 128-bit value. Floats are split into a
 * mantissa and a power of two, then multiplied out exactly in a BigNumber. Bytes that fit no
 * number give nothing, and the buffer may be partly written by then.
 */
#include "convert/stored_number.h"

#include "convert/stored_value.h"
#include "text/ascii.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

namespace zel::layout {

namespace {

// The digit as an ASCII character, with the sign apart: the digit keeps its place in the number
// while the sign goes to the front.
struct Digit {
  char digit = '0';
  bool negative = false;
};

// The digit and sign of the byte that carries the sign.
std::optional<Digit> signed_digit(char c) {
  if (c >= '0' && c <= '9') return Digit{c, false};
  if (c == '{') return Digit{'0', false};
  // Letters count from 1 here, as zero has a brace of its own: 'C' is +3.
  if (c >= 'A' && c <= 'I') return Digit{static_cast<char>(c - 'A' + '1'), false};
  if (c == '}') return Digit{'0', true};
  if (c >= 'J' && c <= 'R') return Digit{static_cast<char>(c - 'J' + '1'), true};
  // This run counts from 0 instead: 's' is -3.
  if (c >= 'p' && c <= 'y') return Digit{static_cast<char>(c - 'p' + '0'), true};
  return std::nullopt;
}

// The stored forms' constants, as the fast routes of stored_value.h read them.
using stored_value_detail::bits_per_byte;
using stored_value_detail::ebcdic_zero;
using stored_value_detail::largest_digit;
using stored_value_detail::negative_sign;
using stored_value_detail::nibble_bits;
using stored_value_detail::nibble_mask;
using stored_value_detail::positive_sign;
using stored_value_detail::unsigned_sign;

constexpr std::size_t wide_binary_bytes = 16;
constexpr unsigned hex_exponent_bits = 7;
constexpr unsigned hex_exponent_mask = 0x7F;
// A stored exponent of 0x41 is 65 - 64, so 16^1.
constexpr int hex_exponent_bias = 64;
constexpr unsigned ieee_single_exponent_bits = 8;
constexpr unsigned ieee_double_exponent_bits = 11;

// A GCC and Clang extension; __extension__ keeps pedantic warnings quiet about it.
__extension__ using Wide = unsigned __int128;

// A 16-byte big-endian integer: beyond what std::to_chars takes, so its digits are divided out.
std::optional<std::string_view> wide_binary_as_text(std::string_view bytes, bool is_signed,
                                                    std::span<char> room) {
  Wide value = 0;
  // Without the cast, a byte such as 0xFF would widen to all ones where char is signed, and
  // overwrite the bytes already gathered.
  for (const char c : bytes) value = (value << bits_per_byte) | static_cast<unsigned char>(c);
  const bool negative = is_signed && (value >> (wide_binary_bytes * bits_per_byte - 1)) != 0;
  // Negated as unsigned, so the least value, -2^127, gives 2^127 without overflow.
  if (negative) value = ~value + 1;
  constexpr std::size_t most_wide_digits = 39;  // of 2^128
  std::array<char, most_wide_digits> digits{};
  std::size_t count = 0;
  // The test comes after the first digit, so zero still yields one.
  do {
    digits[count++] = static_cast<char>('0' + static_cast<unsigned>(value % 10));
    value /= 10;
  } while (value != 0);
  if (count + 1 > room.size()) return std::nullopt;
  room[0] = negative ? '-' : '+';
  std::reverse_copy(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(count),
                    room.begin() + 1);
  return std::string_view(room.data(), count + 1);
}

// A whole number of 32-bit limbs, the lowest first, as long as an exact decimal needs: the
// largest is an IEEE double's smallest mantissa times 5^1074, under 2^2600.
class BigNumber {
 public:
  // The top limb in use is zero only when the whole number is, which is_zero relies on.
  explicit BigNumber(std::uint64_t value) : size_((value >> limb_bits) != 0 ? 2 : 1) {
    limbs_[0] = static_cast<std::uint32_t>(value);
    limbs_[1] = static_cast<std::uint32_t>(value >> limb_bits);
  }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t k = 0; k < size_; ++k) {
      // The largest product, (2^32 - 1)^2, plus a carry below 2^32 still fits 64 bits.
      const std::uint64_t product = std::uint64_t{limbs_[k]} * factor + carry;
      limbs_[k] = static_cast<std::uint32_t>(product);
      carry = product >> limb_bits;
    }
    if (carry != 0) limbs_[size_++] = static_cast<std::uint32_t>(carry);
  }

  // Multiplies by at most 2^31 at a time, since 2^32 is no 32-bit factor: 100 bits go as three
  // steps of 31 and one of 7.
  void shift_left(unsigned bits) {
    for (; bits >= limb_bits - 1; bits -= limb_bits - 1)
      multiply(std::uint32_t{1} << (limb_bits - 1));
    if (bits > 0) multiply(std::uint32_t{1} << bits);
  }

  // Divides by the divisor and returns the remainder.
  std::uint32_t divide(std::uint32_t divisor) {
    // Long division from the highest limb down. The remainder stays below the divisor, so each
    // partial quotient fits one limb. Limbs that become zero at the top are dropped, which
    // shortens the next call.
    std::uint64_t remainder = 0;
    for (std::size_t k = size_; k-- > 0;) {
      const std::uint64_t part = (remainder << limb_bits) | limbs_[k];
      limbs_[k] = static_cast<std::uint32_t>(part / divisor);
      remainder = part % divisor;
    }
    while (size_ > 1 && limbs_[size_ - 1] == 0) --size_;
    return static_cast<std::uint32_t>(remainder);
  }

  [[nodiscard]] bool is_zero() const { return size_ == 1 && limbs_[0] == 0; }

 private:
  static constexpr unsigned limb_bits = 32;
  // Room for 2688 bits. multiply adds limbs relying on this bound, so a wider float format would
  // need it raised.
  static constexpr std::size_t most_limbs = 84;
  std::array<std::uint32_t, most_limbs> limbs_{};
  std::size_t size_ = 1;
};

// mantissa * 2^exponent written out: its digits, and a point where the exponent is negative.
std::optional<std::string_view> exact_decimal(bool negative, std::uint64_t mantissa, int exponent,
                                              std::span<char> room) {
  // Zero has no odd form to reduce to; with exponent 0 it is written as a single 0 without a
  // point.
  if (mantissa == 0) exponent = 0;
  // An odd mantissa leaves no zeros after the point.
  while (mantissa != 0 && (mantissa & 1U) == 0 && exponent < 0) {
    // Each halving saves a decimal place: 7774208 * 2^-16 becomes 949 * 2^-3, and so 949 * 5^3 =
    // 118625 with three places, 118.625.
    mantissa >>= 1;
    ++exponent;
  }
  BigNumber number(mantissa);
  std::size_t places = 0;
  if (exponent >= 0) {
    number.shift_left(static_cast<unsigned>(exponent));
  } else {
    // m * 2^-k is m * 5^k / 10^k.
    places = static_cast<std::size_t>(-exponent);
    constexpr std::uint32_t five = 5;
    constexpr std::uint32_t five_to_13 = 1220703125;  // the largest power of 5 in 32 bits
    constexpr std::size_t fives_at_once = 13;
    std::size_t left = places;
    // The 1074 places of the smallest double take 82 of these steps and 8 single fives.
    for (; left >= fives_at_once; left -= fives_at_once) number.multiply(five_to_13);
    for (; left > 0; --left) number.multiply(five);
  }
  // The digits come lowest first; they are written from the room's end, then moved.
  std::size_t end = room.size();
  std::size_t digits = 0;
  do {
    if (end == 0) return std::nullopt;
    room[--end] = static_cast<char>('0' + number.divide(10));
    ++digits;
  } while (!number.is_zero());
  if (places > 0) {
    // Zeros are added until one digit stands before the point: 1 * 2^-1 gives "5" with one place,
    // padded to "05" and then written 0.5.
    for (; digits <= places; ++digits) {
      if (end == 0) return std::nullopt;
      room[--end] = '0';
    }
    // Two characters are still to come, the point and the sign.
    if (end < 2) return std::nullopt;
    // The point goes places digits from the right.
    const std::size_t point_at = room.size() - places;
    // Only the digits before the point move, one to the left. The target starts before the source,
    // so a forward copy may overlap.
    std::copy(room.begin() + static_cast<std::ptrdiff_t>(end),
              room.begin() + static_cast<std::ptrdiff_t>(point_at),
              room.begin() + static_cast<std::ptrdiff_t>(end - 1));
    room[point_at - 1] = '.';
    --end;
  }
  if (end == 0) return std::nullopt;
  room[--end] = negative ? '-' : '+';
  // The number ends where the room ends, so the view seldom starts at the room's first character.
  return std::string_view(room.data() + end, room.size() - end);
}

}  // namespace

// With a trailing sign, "12L" becomes "-123": 'L' gives the sign and the 3. The sign-carrying byte
// is read first because its sign is written before any digit; the other bytes must be plain
// digits. A negative zero keeps its minus.
std::optional<std::string_view> zoned_as_text(std::string_view bytes, SignPlace place,
                                              std::span<char> room) {
  if (bytes.empty() || bytes.size() + 1 > room.size()) return std::nullopt;
  const std::size_t sign_at = place == SignPlace::trailing ? bytes.size() - 1 : 0;
  const std::optional<Digit> carrier = signed_digit(bytes[sign_at]);
  if (!carrier) return std::nullopt;
  std::size_t length = 0;
  room[length++] = carrier->negative ? '-' : '+';
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    const char c = k == sign_at ? carrier->digit : bytes[k];
    if (!is_digit(c)) return std::nullopt;
    room[length++] = c;
  }
  return std::string_view(room.data(), length);
}

// The bytes F1 F2 D3 with a trailing sign become "-123".
std::optional<std::string_view> ebcdic_zoned_as_text(std::string_view bytes, SignPlace place,
                                                     std::span<char> room) {
  if (bytes.empty() || bytes.size() + 1 > room.size()) return std::nullopt;
  const std::size_t sign_at = place == SignPlace::trailing ? bytes.size() - 1 : 0;
  const auto carrier = static_cast<unsigned char>(bytes[sign_at]);
  const unsigned sign = carrier >> nibble_bits;
  if ((carrier & nibble_mask) > largest_digit ||
      (sign != positive_sign && sign != negative_sign && sign != unsigned_sign)) {
    return std::nullopt;
  }
  room[0] = sign == negative_sign ? '-' : '+';
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    // Bytes below the zero wrap round to huge values, so the one comparison with largest_digit
    // refuses bytes on either side of the digits.
    const unsigned digit = static_cast<unsigned char>(bytes[k]) - ebcdic_zero;
    if (k == sign_at) {
      room[k + 1] = static_cast<char>('0' + (carrier & nibble_mask));
    } else if (digit <= largest_digit) {
      room[k + 1] = static_cast<char>('0' + digit);
    } else {
      return std::nullopt;
    }
  }
  return std::string_view(room.data(), bytes.size() + 1);
}

// The bytes 12 3D become "-123": n bytes hold 2n - 1 digits and a sign, so the text takes 2n
// characters. The sign is written last, as it stands in the last half-byte.
std::optional<std::string_view> packed_as_text(std::string_view bytes, std::span<char> room) {
  if (bytes.empty() || 2 * bytes.size() > room.size()) return std::nullopt;
  const std::size_t last = bytes.size() - 1;
  for (std::size_t k = 0; k < last; ++k) {
    const auto& pair = stored_value_detail::packed_pairs[static_cast<unsigned char>(bytes[k])];
    // A zero first character in the table marks a byte that is not two decimal digits.
    if (pair[0] == 0) return std::nullopt;
    room[2 * k + 1] = pair[0];
    room[2 * k + 2] = pair[1];
  }
  const auto byte = static_cast<unsigned char>(bytes[last]);
  const unsigned high = byte >> nibble_bits;
  const unsigned low = byte & nibble_mask;
  if (high > largest_digit) return std::nullopt;
  room[2 * last + 1] = static_cast<char>('0' + high);
  if (low == positive_sign || low == unsigned_sign) {
    room[0] = '+';
  } else if (low == negative_sign) {
    room[0] = '-';
  } else {
    return std::nullopt;
  }
  return std::string_view(room.data(), 2 * bytes.size());
}

// Lengths from 1 to 8 bytes share the 64-bit way, 16 bytes go the wide way, and 9 to 15 give
// nothing.
std::optional<std::string_view> binary_as_text(std::string_view bytes, bool is_signed,
                                               std::span<char> room, bool little_endian) {
  std::array<char, wide_binary_bytes> ordered{};
  if (bytes.empty() || bytes.size() > ordered.size()) return std::nullopt;
  // After this step the bytes are big-endian either way, so the rest needs one reading order only.
  if (little_endian) {
    std::reverse_copy(bytes.begin(), bytes.end(), ordered.begin());
    bytes = std::string_view(ordered.data(), bytes.size());
  }
  if (bytes.size() == wide_binary_bytes) return wide_binary_as_text(bytes, is_signed, room);
  if (bytes.size() > sizeof(std::uint64_t)) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : bytes) value = (value << bits_per_byte) | static_cast<unsigned char>(c);
  const unsigned width = static_cast<unsigned>(bytes.size()) * bits_per_byte;
  const bool negative = is_signed && ((value >> (width - 1)) & 1U) != 0;
  std::uint64_t magnitude = value;
  if (negative) {
    // The two's complement of a value of width bits, without overflow for the least one.
    const bool whole_word = width == sizeof(std::uint64_t) * bits_per_byte;
    // Shifting a 64-bit word by 64 is undefined, hence the case of its own. For the two bytes FFFE
    // the mask is FFFF, and the magnitude (0001 + 1) is 2.
    const std::uint64_t mask = whole_word ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
    magnitude = ((~value) & mask) + 1;
  }
  room[0] = negative ? '-' : '+';
  const auto [end, error] = std::to_chars(room.data() + 1, room.data() + room.size(), magnitude);
  if (error != std::errc{}) return std::nullopt;
  return std::string_view(room.data(), static_cast<std::size_t>(end - room.data()));
}

std::optional<std::string_view> float_as_text(std::string_view bytes, FloatFormat format,
                                              std::span<char> room) {
  if (bytes.size() != sizeof(std::uint32_t) && bytes.size() != sizeof(std::uint64_t)) {
    return std::nullopt;
  }
  std::uint64_t bits = 0;
  for (const char c : bytes) bits = (bits << bits_per_byte) | static_cast<unsigned char>(c);
  const bool single = bytes.size() == sizeof(std::uint32_t);
  const unsigned width = static_cast<unsigned>(bytes.size()) * bits_per_byte;
  const bool negative = ((bits >> (width - 1)) & 1U) != 0;
  std::uint64_t mantissa = 0;
  int exponent = 0;  // the value is mantissa * 2^exponent
  if (format == FloatFormat::hexadecimal) {
    const unsigned fraction_bits = width - hex_exponent_bits - 1;
    mantissa = bits & ((std::uint64_t{1} << fraction_bits) - 1);
    const int power_of_16 =
        static_cast<int>((bits >> fraction_bits) & hex_exponent_mask) - hex_exponent_bias;
    // The fraction is taken as a whole number, so its bits come off the exponent: 41100000 has
    // mantissa 2^20 and exponent 4 * 1 - 24 = -20, which is 1.
    exponent = 4 * power_of_16 - static_cast<int>(fraction_bits);
  } else {
    const unsigned exponent_bits = single ? ieee_single_exponent_bits : ieee_double_exponent_bits;
    const unsigned fraction_bits = width - exponent_bits - 1;
    const std::uint64_t exponent_mask = (std::uint64_t{1} << exponent_bits) - 1;
    const auto biased = static_cast<int>((bits >> fraction_bits) & exponent_mask);
    if (static_cast<std::uint64_t>(biased) == exponent_mask) return std::nullopt;  // inf, NaN
    const int bias = static_cast<int>(exponent_mask >> 1);
    mantissa = bits & ((std::uint64_t{1} << fraction_bits) - 1);
    // Normal numbers leave out their leading one bit; a biased exponent of 0 marks zero or a
    // subnormal, which has none.
    if (biased != 0) mantissa |= std::uint64_t{1} << fraction_bits;
    // Subnormals share the exponent of biased value 1: the smallest double gets 1 - 1023 - 52 =
    // -1074.
    exponent = std::max(biased, 1) - bias - static_cast<int>(fraction_bits);
  }
  // A zero loses its sign here, so negative zero is written "+0".
  return exact_decimal(negative && mantissa != 0, mantissa, exponent, room);
}

}  // namespace zel::layout
