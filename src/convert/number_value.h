// Numbers as fixed-width files hold them: blanks around, a sign before or after, a point
// written or implied; written back plainly, as CSV readers and databases take them.
#pragma once

#include <optional>
#include <string_view>

#include "layout/layout.h"

namespace zel::layout {

// The number text holds in the style, with its group marks left out and its decimal mark a
// point, written at out (room for text.size() bytes); nothing where a group mark stands where
// no group of three digits ends, or after the decimal mark, so that a value of the other
// style is never read as a wrong number. Signs, blanks and other characters are copied for
// write_number to judge.
std::optional<std::string_view> plain_number(std::string_view text, NumberStyle style, char* out);

// Writes the number text holds (no blanks around it; not empty) at out: a minus for a value
// below zero, the digits without leading zeros but one before the point, the point and the
// places after it, decimals of them implied where text has no point. A point is taken only
// where point_allowed. Returns where the number ends, or nothing where text is not a number;
// out has room for text.size() + decimals + 3 bytes.
char* write_number(std::string_view text, unsigned decimals, bool point_allowed, char* out);

// The same for text that is a sign, + or -, then one digit or more, as stored numbers are
// read: nothing to find in it, so it is written in one pass.
char* write_signed_digits(std::string_view text, unsigned decimals, char* out);

}  // namespace zel::layout
