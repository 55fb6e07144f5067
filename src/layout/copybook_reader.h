// A copybook as a layout: the record description of a COBOL program, its elementary items as
// the fields.
#pragma once

#include <string_view>
#include <vector>

#include "layout/layout.h"

namespace zel::layout {

// Whether the text reads as a copybook rather than a layout table: level numbers and PIC
// clauses.
bool looks_like_copybook(std::string_view text);

// What the machine that wrote the file does where a copybook leaves it open.
struct CopybookMachine {
  bool little_endian_comp_5 = false;  // COMP-5 with its lowest byte first, as PCs store it
  bool ieee_floats = false;           // COMP-1 and COMP-2 as IEEE 754 rather than hexadecimal
};

// A file of several segments: the field whose value tells which record a record holds, and
// the record (an 01 record, or an item that REDEFINES or is redefined) each value selects.
struct SegmentChoice {
  std::string_view value;
  std::string_view record;
};
struct CopybookSegments {
  std::string_view field;
  std::vector<SegmentChoice> choices;
};

// The layout the copybook describes; throws a LayoutError naming the line (and the column) that
// is wrong and what was expected there. With segments, each chosen record is a record type
// whose fields are its own and those of the items around it that every record holds.
Layout read_copybook(std::string_view text, CopybookMachine machine = {},
                     const CopybookSegments& segments = {});

}  // namespace zel::layout
