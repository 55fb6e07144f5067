// Dates with a day of the year, dates with a time of day, and times alone, read by their
// pattern and written as ISO 8601.
#pragma once

#include <optional>
#include <string_view>

#include "convert/field_writer.h"
#include "layout/layout.h"

namespace zel::layout {

// Writes the value (without the blanks around it) at out as YYYY-MM-DD, YYYY-MM-DDTHH:MM:SS or
// HH:MM:SS by the type, parts the pattern lacks as zeros, and returns where it ends; nothing for
// no value: an empty one, or zeros only where the pattern has a date. A value that does not fit
// the pattern, or names no day or no time of day, sets bad. out has room for 19 bytes.
std::optional<char*> write_date_time(std::string_view value, const DateFormat& format,
                                     FieldType type, char* out, BadKind& bad);

}  // namespace zel::layout
