// Fields written as a layout file of the name,first,last form, which read_layout reads back to
// the same fields: fields of characters without implied decimals, as an inferred layout has them.
#pragma once

#include <string>
#include <vector>

#include "layout/layout.h"

namespace zel::layout {

// The header row name,first,last,type, with format where a field is a date, and a row for
// each field; rows end with a line feed.
std::string layout_table(const std::vector<Field>& fields);

}  // namespace zel::layout
