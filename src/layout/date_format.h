// Date patterns of a layout: YYYY or YY, MM and DD in any order, with literal characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "layout/layout.h"

namespace zel {

// The format the pattern describes, in any letter case; nothing, with what is wrong in fault,
// for one that lacks a part or has one twice.
std::optional<DateFormat> parse_date_format(std::string_view pattern, std::string& fault);

}  // namespace zel
