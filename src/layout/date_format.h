// Date and time patterns of a layout: YYYY or YY, MM and DD, or DDD for a day of the year, and
// HH, MI and SS for a time of day, in any order, with literal characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "layout/layout.h"

namespace zel::layout {

// The format the pattern describes for a field of the type (date, datetime or time), in any
// letter case; nothing, with what is wrong in fault, for one that lacks a part the type needs,
// has a part twice or a part the type has no place for.
std::optional<DateFormat> parse_date_format(std::string_view pattern, FieldType type,
                                            std::string& fault);

inline std::optional<DateFormat> parse_date_format(std::string_view pattern, std::string& fault) {
  return parse_date_format(pattern, FieldType::date, fault);
}

// The pattern a field of the type has when its layout gives none.
std::string_view default_date_pattern(FieldType type);

}  // namespace zel::layout
