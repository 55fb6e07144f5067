// A layout file is CSV with a header row: column,start,length or name,first,last, with type,
// decimals and format as options and any other column ignored.
#pragma once

#include <string_view>

#include "layout/layout.h"

namespace zel {

// The layout the text describes; throws a LayoutError naming the line that is wrong.
Layout read_layout(std::string_view text);

}  // namespace zel
