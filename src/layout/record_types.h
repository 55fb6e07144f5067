// The record types of a layout: which one a record is of, and each type's fields as a layout
// of their own.
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string_view>

#include "layout/layout.h"

namespace zel {

inline constexpr std::size_t no_record_type = std::numeric_limits<std::size_t>::max();

// The first type whose tests the record passes, or no_record_type.
std::size_t record_type_of(std::span<const RecordType> types, std::string_view record);

// The type of that name, or no_record_type.
std::size_t record_type_named(const Layout& layout, std::string_view name);

// The fields of one type, in layout order, as a layout without record types: read through
// their own last column.
Layout record_type_layout(const Layout& layout, std::size_t type);

// Whether any field of the type is written: a type of skipped fields only, such as the filler
// lines of a blocked file, is known and written nowhere.
bool writes_fields(const Layout& layout, std::size_t type);

}  // namespace zel
