#include "convert/stored_number.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace zel {

namespace {

struct Digit {
  char digit = '0';
  bool negative = false;
};

// The digit and sign of the byte that carries the sign.
std::optional<Digit> signed_digit(char c) {
  if (c >= '0' && c <= '9') return Digit{c, false};
  if (c == '{') return Digit{'0', false};
  if (c >= 'A' && c <= 'I') return Digit{static_cast<char>(c - 'A' + '1'), false};
  if (c == '}') return Digit{'0', true};
  if (c >= 'J' && c <= 'R') return Digit{static_cast<char>(c - 'J' + '1'), true};
  if (c >= 'p' && c <= 'y') return Digit{static_cast<char>(c - 'p' + '0'), true};
  return std::nullopt;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

constexpr unsigned nibble_bits = 4;
constexpr unsigned nibble_mask = 0xF;
constexpr unsigned positive_sign = 0xC;
constexpr unsigned negative_sign = 0xD;
constexpr unsigned unsigned_sign = 0xF;
constexpr unsigned largest_digit = 9;
constexpr unsigned bits_per_byte = 8;
constexpr unsigned ebcdic_zero = 0xF0;

// The two digits of each packed byte as characters, looked up rather than worked out for each
// of the many bytes; zeros where either half is no digit.
using DigitPair = std::array<char, 2>;
constexpr std::size_t byte_count = std::size_t{1} << bits_per_byte;
constexpr std::array<DigitPair, byte_count> digit_pairs = [] {
  std::array<DigitPair, byte_count> pairs{};
  for (unsigned high = 0; high <= largest_digit; ++high) {
    for (unsigned low = 0; low <= largest_digit; ++low) {
      pairs[(high << nibble_bits) | low] = {static_cast<char>('0' + high),
                                            static_cast<char>('0' + low)};
    }
  }
  return pairs;
}();

}  // namespace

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

std::optional<std::string_view> packed_as_text(std::string_view bytes, std::span<char> room) {
  if (bytes.empty() || 2 * bytes.size() > room.size()) return std::nullopt;
  const std::size_t last = bytes.size() - 1;
  for (std::size_t k = 0; k < last; ++k) {
    const DigitPair& pair = digit_pairs[static_cast<unsigned char>(bytes[k])];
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

std::optional<std::string_view> binary_as_text(std::string_view bytes, bool is_signed,
                                               std::span<char> room) {
  if (bytes.empty() || bytes.size() > sizeof(std::uint64_t)) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : bytes) value = (value << bits_per_byte) | static_cast<unsigned char>(c);
  const unsigned width = static_cast<unsigned>(bytes.size()) * bits_per_byte;
  const bool negative = is_signed && ((value >> (width - 1)) & 1U) != 0;
  std::uint64_t magnitude = value;
  if (negative) {
    // The two's complement of a value of width bits, without overflow for the least one.
    const bool whole_word = width == sizeof(std::uint64_t) * bits_per_byte;
    const std::uint64_t mask = whole_word ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
    magnitude = ((~value) & mask) + 1;
  }
  room[0] = negative ? '-' : '+';
  const auto [end, error] = std::to_chars(room.data() + 1, room.data() + room.size(), magnitude);
  if (error != std::errc{}) return std::nullopt;
  return std::string_view(room.data(), static_cast<std::size_t>(end - room.data()));
}

}  // namespace zel
