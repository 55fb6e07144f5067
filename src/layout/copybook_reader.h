// A copybook as a layout: the record description of a COBOL program, its elementary items as
// the fields.
#pragma once

#include <string_view>

#include "layout/layout.h"

namespace zel {

// Whether the text reads as a copybook rather than a layout table: level numbers and PIC
// clauses.
bool looks_like_copybook(std::string_view text);

// What the machine that wrote the file does where a copybook leaves it open.
struct CopybookMachine {
  bool little_endian_comp_5 = false;  // COMP-5 with its lowest byte first, as PCs store it
  bool ieee_floats = false;           // COMP-1 and COMP-2 as IEEE 754 rather than hexadecimal
};

// The layout the copybook describes; throws a LayoutError naming the line (and the column) that
// is wrong and what was expected there.
Layout read_copybook(std::string_view text, CopybookMachine machine = {});

}  // namespace zel
