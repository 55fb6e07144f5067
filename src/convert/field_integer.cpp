/*
 * Turns a field's bytes into a whole number in two steps: the field's storage picks which bytes to
 * read and how they become a sign and digits, then one parser makes the value from that text.
 * Whatever fails on the way gives nothing rather than zero, so a caller can tell a missing number
 * from a real 0.
 */
#include "convert/field_integer.h"

#include <array>
#include <span>

#include "convert/stored_number.h"

namespace zel::layout {

namespace {

// More digits could pass the largest value.
constexpr std::size_t most_digits = 18;
constexpr std::int64_t ten = 10;

// A sign, then digits; blanks around them.
std::optional<std::int64_t> parsed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // One sign is taken, in front or behind: "5-" is -5, while "-5-" keeps its last sign and fails
  // as a non-digit.
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  } else if (!text.empty() && (text.back() == '-' || text.back() == '+')) {
    negative = text.back() == '-';
    text.remove_suffix(1);
  }
  // The sign is off by now, so only digits count towards the 18, leading zeros included. Blanks or
  // a lone sign end here too.
  if (text.empty() || text.size() > most_digits) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Cannot overflow: 18 nines stay below the 64-bit limit of about 9.22e18, and so does their
    // negative.
    value = value * ten + (c - '0');
  }
  return negative ? -value : value;
}

}  // namespace

std::optional<std::int64_t> field_integer(const WrittenField& field, std::string_view text,
                                          std::string_view stored) {
  // Packed and binary digits are read from the bytes as stored, the others from their text.
  const bool as_stored = field.storage == NumberStorage::packed ||
                         field.storage == NumberStorage::binary ||
                         field.storage == NumberStorage::little_endian_binary;
  const std::string_view bytes = as_stored ? stored : text;
  // The digits may be a view into room, so it has to live until they are parsed.
  std::array<char, stored_number_room> room{};
  std::optional<std::string_view> digits;
  switch (field.storage) {
    case NumberStorage::display:
      digits = bytes;
      break;
    case NumberStorage::overpunch:
      digits = zoned_as_text(bytes, field.sign_place, room);
      break;
    case NumberStorage::packed:
      digits = packed_as_text(bytes, room);
      break;
    case NumberStorage::binary:
      digits = binary_as_text(bytes, field.is_signed, room);
      break;
    case NumberStorage::little_endian_binary:
      digits = binary_as_text(bytes, field.is_signed, room, true);
      break;
    case NumberStorage::hex_float:
    case NumberStorage::ieee_float:
      return std::nullopt;  // a count or a length is a whole number
  }
  // Decimals rule the field out whatever its digits are, even where the fraction would be zero.
  if (!digits || field.decimals > 0) return std::nullopt;
  return parsed(*digits);
}

}  // namespace zel::layout
