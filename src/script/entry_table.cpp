#include "script/entry_table.h"

#include "text/fixed_text.h"

namespace zel {

void clear_entry_table(EntryTable& table) {
  for (ScriptEntry& entry : table.entries) fill_blanks(entry);
  table.count = 0;
}

}  // namespace zel
