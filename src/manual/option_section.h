// The options section of a manual page, in mdoc, made from a program's option table and the
// manual items beside it, so that the page says what the table says.
#pragma once

#include <span>
#include <stdexcept>
#include <string>

#include "text/option_rows.h"

namespace zel::manual {

// A table the section cannot be made from; what says why.
struct TableFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The options under their groups' headings, each group a tagged list of its options' items in
// the order of the rows. Throws TableFault where an item names no option or the same as another,
// an option has no item and no other item's head names it, or a group's rows do not stand
// together.
std::string option_section(std::span<const OptionRow> rows,
                           std::span<const OptionManualItem> items);

}  // namespace zel::manual
