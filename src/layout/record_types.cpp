/*
 * Tells which type a record is and works with the types of a layout. record_type_of compares a
 * record's bytes with the types' tests in order. check_record_type_name vets a new name against
 * the types already there. carry_parent_keys links segments to their parents and lists in carried
 * the key fields that each type gets from its ancestors; record_type_layout uses that list to
 * build a layout of one type with the carried columns in front, so the keys must be carried before
 * it is called.
 */
#include "layout/record_types.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "layout/unique_names.h"
#include "platform/compiler.h"
#include "text/ascii.h"
#include "text/joined_text.h"

namespace zel::layout {

namespace {

// COBOL's names are the same in either letter case.
bool same_name(std::string_view a, std::string_view b) {
  // Two empty names do not match, so a field without a name is not found by an empty key.
  return !a.empty() && same_without_case(a, b);
}

// Names that Windows takes for devices whatever follows the point: CON.csv is the console.
bool is_device_name(std::string_view lower) {
  constexpr std::array<std::string_view, 4> devices = {"con", "prn", "aux", "nul"};
  if (std::find(devices.begin(), devices.end(), lower) != devices.end()) return true;
  return lower.size() == 4 && (lower.starts_with("com") || lower.starts_with("lpt")) &&
         lower[3] >= '1' && lower[3] <= '9';
}

// Low-values pad a mainframe's text as blanks do.
bool is_padding(std::string_view columns) {
  return columns.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

// The columns past the record's end read as blanks, as its fields there are empty.
bool holds_short(const RecordTest& test, std::string_view value, std::string_view record) {
  // This is 0 when the record ends before the test's columns; then only an empty or blank value
  // holds. With the record AB and a test of 3 columns at offset 1, the value B holds but BC does
  // not, as C would have to equal a blank.
  const std::size_t present = record.size() > test.first ? record.size() - test.first : 0;
  const std::string_view columns = record.substr(std::min(test.first, record.size()));
  const std::size_t compared = std::min(present, value.size());
  return columns.substr(0, compared) == value.substr(0, compared) &&
         value.find_first_not_of(' ', compared) == std::string_view::npos &&
         is_padding(columns.substr(compared));
}

ZEL_ALWAYS_INLINE bool holds(const RecordTest& test, std::string_view value,
                             std::string_view record) {
  if (test.first + test.width > record.size()) return holds_short(test, value, record);
  const char* const at = record.data() + test.first;
  const std::size_t width = value.size();
  if (width > 0 && at[0] != value[0]) return false;
  if (width > 1 && std::memcmp(at + 1, value.data() + 1, width - 1) != 0) return false;
  // A value shorter than the test's width needs padding after it: A in 3 columns matches A with
  // two blanks or zero bytes, not AB. The subtraction needs value to be no longer than test.width.
  return width == test.width || is_padding({at + width, test.width - width});
}

bool holds_any(const RecordTest& test, std::string_view record) {
  if (holds(test, test.value, record)) return true;
  return std::any_of(test.other_values.begin(), test.other_values.end(),
                     [&](const std::string& value) { return holds(test, value, record); });
}

// Most tests are of one column, and most records fail most tests at their first byte: that
// test stays inline, for every type and every record.
ZEL_ALWAYS_INLINE bool passes(const RecordTest& test, std::string_view record) {
  // The shortcut needs all of these conditions: the columns lie inside the record, value[0]
  // exists, and no other value could still match.
  if (test.first + test.width <= record.size() && !test.value.empty() &&
      record[test.first] != test.value[0] && test.other_values.empty()) {
    return false;
  }
  return holds_any(test, record);
}

}  // namespace

// The first type whose tests all pass wins, so order decides between overlapping types, and a type
// without tests takes any record that reaches it.
std::size_t record_type_of(std::span<const RecordType> types, std::string_view record) {
  for (std::size_t k = 0; k < types.size(); ++k) {
    const std::vector<RecordTest>& tests = types[k].tests;
    std::size_t passed = 0;
    while (passed < tests.size() && passes(tests[passed], record)) ++passed;
    if (passed == tests.size()) return k;
  }
  return no_record_type;
}

std::string record_type_names(const Layout& layout) {
  std::string names;
  for (const RecordType& type : layout.record_types) {
    if (!names.empty()) names += ", ";
    names += type.name;
  }
  return names;
}

// Compares exactly, letter case included, unlike the matching of fields for --parent-key.
std::size_t record_type_named(const Layout& layout, std::string_view name) {
  for (std::size_t k = 0; k < layout.record_types.size(); ++k) {
    if (layout.record_types[k].name == name) return k;
  }
  return no_record_type;
}

std::size_t carried_columns(const Layout& layout, std::size_t type) {
  std::size_t columns = 0;
  for (const std::size_t field : layout.record_types[type].carried) {
    columns += layout.fields[field].length;
  }
  return columns;
}

Layout record_type_layout(const Layout& layout, std::size_t type) {
  Layout own;
  own.form = layout.form;
  own.record_length = layout.record_length;
  const std::vector<std::size_t> carried =
      layout.record_types.empty() ? std::vector<std::size_t>{} : layout.record_types[type].carried;
  // The type is looked up only when there is something to carry, as record_types may be empty
  // here.
  const std::size_t shift = carried.empty() ? 0 : carried_columns(layout, type);
  UniqueNames names;
  std::vector<std::string> own_names;
  for (const Field& field : layout.fields) {
    if (field.record_type != type || field.type == FieldType::skip) continue;
    // The type's own names are reserved before a carried one is taken, and only carried fields go
    // through take, so its own columns keep their names.
    names.reserve(field.name);
    own_names.push_back(lower_case(field.name));
  }
  std::size_t at = 0;
  for (const std::size_t index : carried) {
    Field field = layout.fields[index];
    const std::string_view parent = layout.record_types[field.record_type].name;
    // A name the type has too is told by its type's.
    const bool shared =
        std::find(own_names.begin(), own_names.end(), lower_case(field.name)) != own_names.end();
    field.name = names.take(shared ? joined({parent, ".", field.name}) : field.name);
    // The note needs the field's place in its parent's record, so it is made before first is
    // overwritten below.
    field.note = joined({"from the last ", parent, " record, its columns ", field.first + 1, "-",
                         field.first + field.length});
    field.first = at;
    field.record_type = 0;
    at += field.length;
    own.fields.push_back(std::move(field));
  }
  for (const Field& field : layout.fields) {
    if (field.record_type != type) continue;
    own.fields.push_back(field);
    own.fields.back().record_type = 0;
    // Own fields move behind the carried columns: with carried lengths 5 and 3, a field at offset
    // 0 goes to 8.
    own.fields.back().first += shift;
  }
  for (const Field& field : own.fields)
    own.extent = std::max(own.extent, field.first + field.length);
  return own;
}

// Call this before the type is added to the layout: a name already in record_types, in any letter
// case, is refused.
void check_record_type_name(std::string_view name, const Layout& layout, std::size_t line) {
  constexpr std::size_t longest_type_name = 64;
  const bool usable = !name.empty() && name.size() <= longest_type_name &&
                      std::all_of(name.begin(), name.end(), [](char c) {
                        return is_letter_or_digit(c) || c == '_' || c == '-';
                      });
  if (!usable) {
    fail_layout(
        line, {"the record type \"", name, "\" is not a name of letters, digits, _ and - (at most ",
               longest_type_name, "), as its file is named after it"});
  }
  const std::string lower = lower_case(name);
  // The whole name can be compared, since the characters allowed above leave out the point.
  if (is_device_name(lower)) {
    fail_layout(line, {"the record type ", name,
                       " is a device on Windows, which its file cannot be named after"});
  }
  for (const RecordType& type : layout.record_types) {
    if (lower_case(type.name) == lower) {
      fail_layout(line, {"the record types ", type.name, " and ", name,
                         " differ only in letter case, which some systems' file names do not"});
    }
  }
}

// A type is not below itself; carry_parent_keys tests that case apart.
bool is_below(const Layout& layout, const RecordType& type, std::size_t ancestor) {
  // Each step goes up: a hierarchy has no cycle, as carry_parent_keys checks.
  for (std::optional<std::size_t> up = type.parent; up; up = layout.record_types[*up].parent) {
    if (*up == ancestor) return true;
  }
  return false;
}

void carry_parent_keys(Layout& layout, std::span<const TypeChildren> hierarchy,
                       std::span<const std::string_view> keys) {
  std::vector<RecordType>& types = layout.record_types;
  const auto named = [&](std::string_view option, std::string_view name) {
    const std::size_t type = record_type_named(layout, name);
    if (type == no_record_type) {
      fail_layout(0, {option, " names ", name, ", which is no segment; the segments are ",
                      record_type_names(layout)});
    }
    return type;
  };
  for (const TypeChildren& family : hierarchy) {
    const std::size_t parent = named("--segment-children", family.parent);
    for (const std::string_view child_name : family.children) {
      const std::size_t child = named("--segment-children", child_name);
      if (types[child].parent && *types[child].parent != parent) {
        fail_layout(0, {"--segment-children gives ", child_name, " two parents, ",
                        types[*types[child].parent].name, " and ", family.parent});
      }
      // Tested before the link is made, so that parent chains come to an end, which is_below and
      // the walk to the root need: after A=B, B=A fails because B is already below A.
      if (child == parent || is_below(layout, types[parent], child)) {
        fail_layout(0, {"--segment-children puts ", child_name, " below itself"});
      }
      types[child].parent = parent;
    }
  }
  if (!keys.empty() && hierarchy.empty()) {
    fail_layout(0, {"--parent-key carries a field onto the rows of the segments below its own: "
                    "give --segment-children PARENT=CHILD,... to say which they are"});
  }
  std::vector<std::size_t> key_fields;
  for (const std::string_view key : keys) {
    std::vector<std::size_t> found;
    for (std::size_t k = 0; k < layout.fields.size(); ++k) {
      const Field& field = layout.fields[k];
      const std::string& owner = types[field.record_type].name;
      const bool has_children = std::any_of(types.begin(), types.end(), [&](const RecordType& t) {
        return t.parent && *t.parent == field.record_type;
      });
      // A key can only come from a segment with children, so a field of the same name in a segment
      // without any does not make the key ambiguous.
      if (field.type == FieldType::skip || !has_children) continue;
      if (same_name(key, field.name) || same_name(key, field.given_name) ||
          same_name(key, joined({owner, ".", field.name}))) {
        found.push_back(k);
      }
    }
    if (found.empty()) {
      fail_layout(0, {"--parent-key ", key, " names no field of a segment with children"});
    }
    if (found.size() > 1) {
      fail_layout(0,
                  {"--parent-key ", key, " names a field of ",
                   types[layout.fields[found[0]].record_type].name, " and of ",
                   types[layout.fields[found[1]].record_type].name, ": give it as SEGMENT.FIELD"});
    }
    // A field given twice, perhaps once with its segment's name, is carried once, at the place of
    // its first mention.
    if (std::find(key_fields.begin(), key_fields.end(), found[0]) == key_fields.end()) {
      key_fields.push_back(found[0]);
    }
  }
  // The keys of the ancestors nearest the root first, each type's in the order given.
  for (std::size_t type = 0; type < types.size(); ++type) {
    std::vector<std::size_t> ancestors;
    for (std::optional<std::size_t> up = types[type].parent; up; up = types[*up].parent) {
      ancestors.insert(ancestors.begin(), *up);
    }
    for (const std::size_t ancestor : ancestors) {
      for (const std::size_t field : key_fields) {
        // For ROOT over MID over LEAF, with keys from MID and then ROOT, LEAF carries ROOT's key
        // first and MID carries only ROOT's. The list is added to, not cleared, so a second call
        // would repeat the keys.
        if (layout.fields[field].record_type == ancestor) types[type].carried.push_back(field);
      }
    }
  }
}

// Looks at the type's own fields only: a type with nothing but skip fields gives false even when
// it carries keys.
bool writes_fields(const Layout& layout, std::size_t type) {
  return std::any_of(layout.fields.begin(), layout.fields.end(), [&](const Field& field) {
    return field.record_type == type && field.type != FieldType::skip;
  });
}

}  // namespace zel::layout
