// A layout file is CSV with a header row: column,start,length, name,first,last or name,width,
// with type, decimals, format, null and pad as options and any other column ignored.
#pragma once

#include <string_view>

#include "layout/layout.h"

namespace zel::layout {

// The layout the text describes; throws a LayoutError naming the line that is wrong.
Layout read_layout(std::string_view text);

// A value that may stand for no value: printable ASCII, not empty.
bool is_null_token(std::string_view token);

// The text without the NUL and Ctrl-Z bytes that older systems pad a file's end with, and the
// line ends between and before them.
std::string_view layout_body(std::string_view text);

}  // namespace zel::layout
