// A copybook as a layout: the record description of a COBOL program, its elementary items as
// the fields.
#pragma once

#include <string_view>

#include "layout/layout.h"

namespace zel {

// Whether the text reads as a copybook rather than a layout table: level numbers and PIC
// clauses.
bool looks_like_copybook(std::string_view text);

// The layout the copybook describes; throws a LayoutError naming the line (and the column) that
// is wrong and what was expected there.
Layout read_copybook(std::string_view text);

}  // namespace zel
