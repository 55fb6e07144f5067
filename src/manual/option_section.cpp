#include "manual/option_section.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "text/joined_text.h"

namespace zel::manual {

namespace {

// The option's name as mdoc's Fl writes it: Fl adds the first hyphen, and every other one is
// escaped so that it renders as the hyphen-minus a user types, not as a typographic hyphen.
std::string flag_text(std::string_view name) {
  std::string text = "Fl ";
  for (const char c : name.substr(1)) {
    if (c == '-') text += '\\';
    text += c;
  }
  return text;
}

const OptionManualItem* item_of(std::span<const OptionManualItem> items, std::string_view name) {
  for (const OptionManualItem& item : items) {
    if (item.name == name) return &item;
  }
  return nullptr;
}

// Whether an item's head names the option as a second name, as "Fl \-help , Fl h" names -h.
bool named_in_a_head(std::span<const OptionManualItem> items, std::string_view name) {
  const std::string flag = flag_text(name);
  for (const OptionManualItem& item : items) {
    const std::string_view head = item.head;
    for (std::size_t at = head.find(flag); at != std::string_view::npos;
         at = head.find(flag, at + 1)) {
      const std::size_t end = at + flag.size();
      if (end == head.size() || head[end] == ' ') return true;
    }
  }
  return false;
}

}  // namespace

std::string option_section(std::span<const OptionRow> rows,
                           std::span<const OptionManualItem> items) {
  for (const OptionManualItem& item : items) {
    if (option_row(rows, item.name) == nullptr) {
      throw TableFault(joined({"the manual item of ", item.name, " names no option of the table"}));
    }
    if (item_of(items, item.name) != &item) {
      throw TableFault(joined({"the option ", item.name, " has more than one manual item"}));
    }
  }
  std::string section;
  std::vector<std::string_view> groups;  // those begun, in order
  for (const OptionRow& row : rows) {
    const OptionManualItem* item = item_of(items, row.name);
    if (item == nullptr) {
      if (!named_in_a_head(items, row.name)) {
        throw TableFault(
            joined({"the option ", row.name, " has no manual item, and no item's head names it"}));
      }
      continue;
    }
    if (groups.empty() || groups.back() != row.group) {
      if (std::find(groups.begin(), groups.end(), row.group) != groups.end()) {
        throw TableFault(joined(
            {"the rows of the group \"", row.group, "\" do not stand together (", row.name, ")"}));
      }
      if (!groups.empty()) section += ".El\n";
      append_joined(section, {".Ss ", row.group, "\n.Bl -tag -width Ds\n"});
      groups.push_back(row.group);
    }
    append_joined(section, {".It ", flag_text(row.name), item->head.empty() ? "" : " ", item->head,
                            "\n", item->text, "\n"});
  }
  if (!groups.empty()) section += ".El\n";
  return section;
}

}  // namespace zel::manual
