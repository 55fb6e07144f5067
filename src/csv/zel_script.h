// The zel script that writes a layout's fields, one item each, under a K directive with the
// delimiter: a quoted range for a field of text, a range for the others, skipped fields left
// out, each under a comment with its name. Where the script would pass one of zel's limits it
// is not made; what it would pass is told instead.
#pragma once

#include <string>
#include <vector>

#include "layout/layout.h"

namespace zel {

struct ZelScript {
  std::string text;  // where it fits
  // What keeps it from fitting: each limit passed, and by how much, or a field zel cannot copy.
  std::vector<std::string> overruns;
};

ZelScript zel_script_for(const layout::Layout& layout, char delimiter);

}  // namespace zel
