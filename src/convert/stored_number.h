// Numbers stored as mainframe records store them: zoned with an overpunched sign, packed two
// digits a byte, or binary. Each is turned into the characters of a plain number (a sign, then
// digits), which the number writer then reads as it reads any other.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "layout/layout.h"

namespace zel::layout {

// Room enough for the exact decimal of a floating-point number: an IEEE double's smallest
// has 1074 places after its point, its largest 309 digits before it.
inline constexpr std::size_t float_text_room = 1100;

// Room enough for the digits, sign and point of any stored number.
inline constexpr std::size_t stored_number_room = float_text_room;

// Digits whose first or last carries the sign: '{' and 'A' to 'I' for +0 to +9, '}' and 'J' to
// 'R' for -0 to -9, 'p' to 'y' for -0 to -9, a plain digit for a positive one. Nothing where
// a byte fits none of them.
std::optional<std::string_view> zoned_as_text(std::string_view bytes, SignPlace place,
                                              std::span<char> room);

// The same digits as an EBCDIC record's own bytes hold them, in every page alike: each byte a
// zone half-byte then a digit, the zone F but on the digit that carries the sign, where C and
// F are positive and D negative. Pages put +0 and -0 at different characters, so these are
// read from the bytes and not from their text.
std::optional<std::string_view> ebcdic_zoned_as_text(std::string_view bytes, SignPlace place,
                                                     std::span<char> room);

// Two digits a byte, the last half-byte the sign: C or F positive, D negative.
std::optional<std::string_view> packed_as_text(std::string_view bytes, std::span<char> room);

// A big-endian integer of 2, 4, 8 or 16 bytes, two's complement where it is signed; its lowest
// byte first where little_endian.
std::optional<std::string_view> binary_as_text(std::string_view bytes, bool is_signed,
                                               std::span<char> room, bool little_endian = false);

enum class FloatFormat {
  hexadecimal,  // a sign bit, a power of 16 in 7 bits excess 64, a fraction of 24 or 56 bits
  ieee,         // IEEE 754 binary32 or binary64, big-endian
};

// A floating-point number of 4 or 8 bytes as its exact decimal value, with no exponent: every
// such number is a whole number of powers of two, which a finite decimal holds. Nothing for an
// IEEE infinity or NaN.
std::optional<std::string_view> float_as_text(std::string_view bytes, FloatFormat format,
                                              std::span<char> room);

}  // namespace zel::layout
