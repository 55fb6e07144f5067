/*
 * Converts between integers and fixed columns of text. Reading first squeezes the field into a
 * small array, dropping blanks and leading zeros, then takes an optional sign, decimal digits and
 * perhaps a base mark from that array. Writing fills the columns from the right and falls back to
 * asterisks.
 */
#include "text/integer_field.h"

#include <array>

namespace zel {

namespace {

constexpr std::uint64_t largest_decimal = 2147483647;
constexpr std::uint64_t largest_based = 4294967295;
constexpr std::uint64_t default_base = 16;
constexpr std::uint64_t largest_base = 36;

// Value of a digit in bases up to 36, or a value no base accepts.
std::uint64_t digit_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint64_t>(c - '0');
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint64_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'z') return static_cast<std::uint64_t>(c - 'a' + 10);
  return largest_base;
}

}  // namespace

std::optional<std::int32_t> read_field(std::span<const char, number_field_width> field) {
  // Blanks and tabs vanish wherever they stand, leading zeros before anything else, and a
  // comma or line end closes the field early.
  std::array<char, number_field_width> collected;
  std::size_t length = 0;
  for (const char c : field) {
    if (c == ' ' || c == '\t') continue;
    // length counts kept characters, so zeros behind blanks go too; a field of zeros and blanks
    // collects nothing and reads as 0.
    if (c == '0' && length == 0) continue;
    if (c == ',' || c == '\r' || c == '\n') break;
    collected[length++] = c;
  }
  std::size_t end = 0;
  while (end < length && collected[end] != '\0') ++end;

  std::size_t at = 0;
  bool negative = false;
  if (at < end && (collected[at] == '+' || collected[at] == '-')) {
    negative = collected[at] == '-';
    ++at;
  }
  std::uint64_t value = 0;
  for (; at < end && collected[at] >= '0' && collected[at] <= '9'; ++at) {
    value = value * 10 + static_cast<std::uint64_t>(collected[at] - '0');
    if (value > largest_decimal) return std::nullopt;
  }
  if (at < end && collected[at] == '#') {
    // The digits before the mark were read as the base; none leaves 0 and gives 16, so #1f is 1 *
    // 16 + 15 = 31.
    const std::uint64_t base = value == 0 ? default_base : value;
    if (base < 2 || base > largest_base) return std::nullopt;
    value = 0;
    for (++at; at < end; ++at) {
      const std::uint64_t digit = digit_value(collected[at]);
      // digit_value gives 36 for a foreign character, which no base exceeds, so this one test
      // rejects it along with digits too large.
      if (digit >= base) return std::nullopt;
      value = value * base + digit;
      if (value > largest_based) return std::nullopt;
    }
    // Based values are 32-bit patterns: #FFFFFFFF is -1.
    auto bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    if (negative) bits = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(bits));
    return bits;
  }
  if (at < end) return std::nullopt;
  const auto magnitude = static_cast<std::int32_t>(value);
  return negative ? -magnitude : magnitude;
}

void write_field(std::int32_t value, std::span<char> field) {
  // Negated as unsigned, since the smallest 32-bit value has no positive counterpart: it becomes
  // 2147483648.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  std::size_t at = field.size();
  const auto fits = [&](char c) {
    if (at == 0) return false;
    field[--at] = c;
    return true;
  };
  bool fitted = true;
  do {
    fitted = fits(static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (fitted && magnitude > 0);
  if (fitted && value < 0) fitted = fits('-');
  // By now some columns hold digits: 1000 in three leaves 000 before the 1 fails to fit.
  if (!fitted) {
    for (char& c : field) c = '*';
    return;
  }
  while (at > 0) field[--at] = ' ';
}

}  // namespace zel
