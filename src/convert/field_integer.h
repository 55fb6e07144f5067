// A whole number read from a field of the record, as the record's own shape needs it: the count
// of a variable table, or the length of the record.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "convert/row_plan.h"

namespace zel::layout {

// The field's value, stored as its storage says: text is the field's bytes as read (an EBCDIC
// record's Latin-1 form), stored as the record holds them. Nothing for blanks, a fraction or
// anything that is not a whole number of at most 18 digits.
std::optional<std::int64_t> field_integer(const WrittenField& field, std::string_view text,
                                          std::string_view stored);

}  // namespace zel::layout
