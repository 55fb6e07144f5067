// The data description entries of a copybook as written: level, name and clauses, with the
// items nested as their levels say.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/picture.h"

namespace zel::layout {

enum class Usage {
  display,
  packed,
  binary,         // COMP, COMP-0, COMP-4, BINARY: big-endian
  native_binary,  // COMP-5: the machine's order, which the reader is told
  single_float,   // COMP-1
  double_float,   // COMP-2
  national,       // UTF-16 characters
};

struct SignClause {
  bool leading = false;
  bool separate = false;
};

struct DataItem {
  int level = 1;
  std::string name;  // empty for FILLER and an item without a name
  std::size_t line = 0;
  std::size_t column = 0;
  std::optional<Picture> picture;
  std::optional<Usage> usage;      // as written here; a group's passes to its items
  std::optional<SignClause> sign;  // the same
  bool synchronized = false;       // the same
  std::size_t occurs = 0;          // 0 without OCCURS; the most of a variable table
  std::size_t least_occurs = 0;    // of OCCURS least TO most; the same as occurs otherwise
  std::string depending_on;        // the item that holds the count of a variable table
  std::vector<std::string> depending_groups;  // of DEPENDING ON X OF G: the groups around it
  std::size_t depending_line = 0;
  std::size_t depending_column = 0;
  std::string redefines;  // the name of the item it redefines
  std::size_t redefines_line = 0;
  std::size_t redefines_column = 0;
  std::vector<std::size_t> children;  // indices into the item list, in order
};

// The items of the copybook in the order written; the top ones (01, 77, or whatever level the
// copybook begins at) in top_items. Level 66 and 88 entries are read past, as are VALUE and
// the clauses that do not move bytes. Throws a LayoutError at the first thing that is not read.
struct CopybookEntries {
  std::vector<DataItem> items;
  std::vector<std::size_t> top_items;
};

CopybookEntries read_copybook_entries(std::string_view text);

}  // namespace zel::layout
