// The record types of a layout: which one a record is of, and each type's fields as a layout
// of their own.
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layout/layout.h"

namespace zel::layout {

inline constexpr std::size_t no_record_type = std::numeric_limits<std::size_t>::max();

// The first type whose tests the record passes, or no_record_type.
std::size_t record_type_of(std::span<const RecordType> types, std::string_view record);

// The types' names, between commas.
std::string record_type_names(const Layout& layout);

// The type of that name, or no_record_type.
std::size_t record_type_named(const Layout& layout, std::string_view name);

// The fields of one type, in layout order, as a layout without record types: read through
// their own last column. A type that carries fields of its ancestors reads a record that
// begins with them, before the record's own columns, which stand that much later.
Layout record_type_layout(const Layout& layout, std::size_t type);

// The columns the carried fields of the type take before its own.
std::size_t carried_columns(const Layout& layout, std::size_t type);

// Throws the LayoutError of the line where the name cannot name a type of the layout's, nor
// its file.
void check_record_type_name(std::string_view name, const Layout& layout, std::size_t line);

// Segments of a hierarchy: the parent type, and the types whose records follow its own.
struct TypeChildren {
  std::string_view parent;
  std::vector<std::string_view> children;
};

// Sets each type's parent, and carries each key (a field of a type with children, by its name,
// or TYPE.NAME) onto the rows of every type below its own. Throws a LayoutError of line 0 that
// names the option at fault.
void carry_parent_keys(Layout& layout, std::span<const TypeChildren> hierarchy,
                       std::span<const std::string_view> keys);

// Whether the type is below the other in the hierarchy.
bool is_below(const Layout& layout, const RecordType& type, std::size_t ancestor);

// Whether any field of the type is written: a type of skipped fields only, such as the filler
// lines of a blocked file, is known and written nowhere.
bool writes_fields(const Layout& layout, std::size_t type);

}  // namespace zel::layout
