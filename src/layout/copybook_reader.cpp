#include "layout/copybook_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "layout/copybook_entries.h"
#include "layout/copybook_source.h"
#include "layout/record_types.h"
#include "layout/unique_names.h"
#include "text/ascii.h"
#include "text/key_order.h"

namespace zel::layout {

namespace {

// A yes or no by item, a byte each: the packed std::vector<bool> is code of its own, which the
// WebAssembly build, whose size counts, would carry for these alone.
using Flag = char;

constexpr std::size_t most_binary_digits = 38;
constexpr std::size_t binary_short_digits = 4;
constexpr std::size_t binary_word_digits = 9;
constexpr std::size_t binary_double_digits = 18;
constexpr std::size_t wide_binary_bytes = 16;
constexpr std::size_t single_float_bytes = 4;
constexpr std::size_t double_float_bytes = 8;
constexpr std::size_t national_character_bytes = 2;
// A synchronized item is aligned to its own length, a doubleword at most.
constexpr std::size_t largest_alignment = 8;

std::string_view shown_item(const DataItem& item) {
  return item.name.empty() ? std::string_view("FILLER") : std::string_view(item.name);
}

// What is wrong with the item, said after "the item NAME".
[[noreturn]] void fail_at(const DataItem& item, std::initializer_list<TextPiece> message) {
  std::string text = joined({"column ", item.column, ": the item ", shown_item(item), " "});
  append_joined(text, message);
  throw LayoutError{item.line, std::move(text)};
}

[[noreturn]] void fail_too_long(const DataItem& item) {
  fail_at(item, {"ends past byte ", longest_record, ", the longest record read"});
}

// Where a field came from: its item, and the occurrence numbers that make its name.
struct FieldOrigin {
  std::size_t item = 0;
  std::string suffix;
};

// Where an item's occurrence stands: the byte its group begins at, the occurrence numbers
// around it, and why it is not written, if it is not.
struct Placement {
  std::size_t start = 0;
  std::string suffix;
  std::string note;
  bool first = true;  // every occurrence around it the first: where fields not written are listed
};

std::size_t rounded_up(std::size_t value, std::size_t step) {
  return (value + step - 1) / step * step;
}

std::string_view usage_name(Usage usage) {
  switch (usage) {
    case Usage::display:
      return "DISPLAY";
    case Usage::packed:
      return "COMP-3";
    case Usage::binary:
      return "COMP";
    case Usage::native_binary:
      return "COMP-5";
    case Usage::single_float:
      return "COMP-1";
    case Usage::double_float:
      return "COMP-2";
    case Usage::national:
      return "NATIONAL";
  }
  return "";
}

// The items as bytes of the record: each item's length (one occurrence of it) and its place
// in its group, then the fields of its elementary items.
class RecordBuilder {
 public:
  RecordBuilder(CopybookEntries entries, CopybookMachine machine)
      : entries_(std::move(entries)), machine_(machine) {
    const std::size_t count = entries_.items.size();
    lengths_.assign(count, 0);
    offsets_.assign(count, 0);
    alignments_.assign(count, 1);
    usages_.resize(count);
    parents_.assign(count, count);
    shapes_.resize(count);
    other_notes_.resize(count);
    overlay_.resize(count);
    for (std::size_t k = 0; k < count; ++k) overlay_[k] = k;
    overlaid_.assign(count, false);
    for (std::size_t k = 0; k < count; ++k) {
      for (const std::size_t child : entries_.items[k].children) parents_[child] = k;
    }
  }

  Layout build(const CopybookSegments& segments) {
    const std::vector<std::size_t>& top = entries_.top_items;
    // The record is the top items up to the second 01: a further 01 describes the same record
    // again, as the record descriptions of one file do.
    std::size_t record_end = 1;
    while (record_end < top.size() && entries_.items[top[record_end]].level != 1) ++record_end;
    const auto split = top.begin() + static_cast<std::ptrdiff_t>(record_end);
    const std::vector<std::size_t> record(top.begin(), split);
    const std::vector<std::size_t> others(split, top.end());
    Layout layout;
    layout.form = LayoutForm::copybook;
    layout.record_length = place_siblings(record, {}, {}, 0);
    for (const std::size_t other : others) {
      // The file's records are as long as its longest record description.
      layout.record_length = std::max(layout.record_length, place_siblings({other}, {}, {}, 0));
      const DataItem& item = entries_.items[other];
      other_notes_[other] = item.redefines.empty()
                                ? std::string("describes the record again, as another 01 entry")
                                : joined({"redefines ", item.redefines});
    }
    layout.items = record_items();
    layout.extent = layout.record_length;
    if (segments.choices.empty()) {
      for (const std::size_t item : record) emit(item, {}, layout.fields);
      for (const std::size_t item : others) emit(item, {0, "", other_notes_[item]}, layout.fields);
      name_fields(layout.fields);
      find_counts(layout);
    } else {
      build_segments(segments, record, layout);
    }
    for (const Field& field : layout.fields) {
      layout.extent = std::max(layout.extent, field.first + field.length);
    }
    if (std::all_of(layout.fields.begin(), layout.fields.end(),
                    [](const Field& field) { return field.type == FieldType::skip; })) {
      fail_layout(0, {"expected at least one named elementary item outside FILLER and "
                      "REDEFINES, to be written"});
    }
    return layout;
  }

 private:
  // Places the items one after another from base, the group's first byte in the record: a
  // redefining one where the item it redefines stands, the next after the larger of the two;
  // slack bytes before a synchronized item align it from the record's start. Returns the
  // bytes they take together.
  // NOLINTNEXTLINE(misc-no-recursion): as deep as the levels nest, at most 49.
  std::size_t place_siblings(const std::vector<std::size_t>& siblings, std::optional<Usage> usage,
                             std::optional<SignClause> sign, std::size_t base) {
    std::size_t cursor = 0;
    std::size_t extent = 0;
    for (std::size_t k = 0; k < siblings.size(); ++k) {
      const std::size_t index = siblings[k];
      DataItem& item = entries_.items[index];
      if (item.level == 1) {
        // Every record description begins at the record's first byte.
        offsets_[index] = 0;
      } else if (!item.redefines.empty()) {
        const std::size_t redefined = redefined_sibling(siblings, k);
        offsets_[index] = offsets_[redefined];
        overlay_[index] = overlay_[redefined];
        overlaid_[overlay_[index]] = true;
      } else {
        offsets_[index] = cursor;
      }
      const std::size_t length = item_length(index, usage, sign, base + offsets_[index]);
      if (item.level != 1 && item.redefines.empty() && item.children.empty()) {
        offsets_[index] = rounded_up(base + cursor, alignments_[index]) - base;
      }
      const std::size_t total = length * std::max<std::size_t>(item.occurs, 1);
      if (total > longest_record) fail_too_long(item);
      const std::size_t end = offsets_[index] + total;
      if (item.level != 1) cursor = std::max(cursor, end);
      extent = std::max(extent, end);
      if (base + extent > longest_record) fail_too_long(item);
    }
    return extent;
  }

  std::size_t redefined_sibling(const std::vector<std::size_t>& siblings, std::size_t k) {
    const DataItem& item = entries_.items[siblings[k]];
    const std::string wanted = upper_case(item.redefines);
    for (std::size_t before = k; before-- > 0;) {
      const DataItem& sibling = entries_.items[siblings[before]];
      // A redefinition of a redefinition stands where the first stands.
      if (upper_case(sibling.name) == wanted) return siblings[before];
    }
    fail_layout(
        item.redefines_line,
        {"column ", item.redefines_column, ": the item ", shown_item(item), " redefines ",
         item.redefines, ", which is no item before it at its level; expected the name of one"});
  }

  // One occurrence's bytes, slack bytes included; an elementary item's alignment too.
  // NOLINTNEXTLINE(misc-no-recursion): as deep as the levels nest, at most 49.
  std::size_t item_length(std::size_t index, std::optional<Usage> usage,
                          std::optional<SignClause> sign, std::size_t start) {
    DataItem& item = entries_.items[index];
    if (item.usage) usage = item.usage;
    if (item.sign) sign = item.sign;
    if (!item.children.empty()) {
      const std::size_t length = place_siblings(item.children, usage, sign, start);
      for (const std::size_t child : item.children) {
        alignments_[index] = std::max(alignments_[index], alignments_[child]);
      }
      // Slack bytes end each occurrence of a table, so that every one is aligned as the first.
      lengths_[index] = item.occurs > 0 ? rounded_up(length, alignments_[index]) : length;
      return lengths_[index];
    }
    const Usage own_usage = usage.value_or(Usage::display);
    const bool floating = own_usage == Usage::single_float || own_usage == Usage::double_float;
    if (!item.picture && !floating) {
      fail_at(item, {"has neither a PICTURE nor items of its own; expected a PIC clause"});
    }
    Field field = elementary_field(item, item.picture, own_usage, sign);
    const bool aligned = field.storage == NumberStorage::binary ||
                         field.storage == NumberStorage::little_endian_binary ||
                         field.storage == NumberStorage::hex_float ||
                         field.storage == NumberStorage::ieee_float;
    if (item.synchronized && aligned) {
      alignments_[index] = std::min(field.length, largest_alignment);
    }
    usages_[index] =
        field.type == FieldType::national ? usage_name(Usage::national) : usage_name(own_usage);
    lengths_[index] = field.length;
    shapes_[index] = std::move(field);
    return lengths_[index];
  }

  [[nodiscard]] Field elementary_field(const DataItem& item,
                                       const std::optional<Picture>& written_picture, Usage usage,
                                       std::optional<SignClause> sign) const {
    Field field;
    if (usage == Usage::single_float || usage == Usage::double_float) {
      if (written_picture)
        fail_at(item, {"is floating point, which has no PICTURE; expected none"});
      field.type = FieldType::decimal;
      field.storage = machine_.ieee_floats ? NumberStorage::ieee_float : NumberStorage::hex_float;
      field.length = usage == Usage::single_float ? single_float_bytes : double_float_bytes;
      return field;
    }
    const Picture& picture = *written_picture;
    field.length = picture.characters;
    if (picture.kind == PictureKind::national || usage == Usage::national) {
      if (picture.kind != PictureKind::national) {
        fail_at(item, {"has USAGE NATIONAL, which needs a picture of N only"});
      }
      field.type = FieldType::national;
      field.length = picture.characters * national_character_bytes;
      return field;
    }
    const bool numeric = picture.kind == PictureKind::numeric;
    if (!numeric && usage != Usage::display) {
      fail_at(item, {"has a usage of binary or packed digits, which needs a picture of 9, S, V "
                     "and P only"});
    }
    if (item.sign && item.sign->separate && !picture.is_signed) {
      fail_at(item, {"has SIGN ... SEPARATE, but its picture has no S to give it a sign; expected "
                     "S before its digits, or no SIGN clause"});
    }
    if (picture.kind == PictureKind::alphanumeric || picture.kind == PictureKind::edited_text) {
      field.type = FieldType::text;
      return field;
    }
    if (picture.decimals > most_decimals) {
      fail_at(item,
              {"has ", picture.decimals, " decimal places; expected at most ", most_decimals});
    }
    if (picture.kind == PictureKind::edited_number) {
      field.type =
          picture.has_point || picture.decimals > 0 ? FieldType::decimal : FieldType::integer;
      field.decimals = picture.has_point ? 0 : picture.decimals;
      return field;
    }
    if (picture.scale > most_decimals) {
      fail_at(item, {"has ", picture.scale, " P places after its digits; expected at most ",
                     most_decimals});
    }
    field.type = picture.decimals > 0 ? FieldType::decimal : FieldType::integer;
    field.decimals = picture.decimals;
    field.scale = picture.scale;
    field.is_signed = picture.is_signed;
    switch (usage) {
      case Usage::display:
        if (picture.is_signed && sign && sign->separate) {
          ++field.length;
        } else if (picture.is_signed) {
          field.storage = NumberStorage::overpunch;
          field.sign_place = sign && sign->leading ? SignPlace::leading : SignPlace::trailing;
        }
        break;
      case Usage::packed:
        field.storage = NumberStorage::packed;
        field.length = picture.digits / 2 + 1;
        break;
      case Usage::binary:
      case Usage::native_binary:
        if (picture.digits > most_binary_digits) {
          fail_at(item, {"is binary with ", picture.digits, " digits; expected at most ",
                         most_binary_digits});
        }
        field.storage = usage == Usage::native_binary && machine_.little_endian_comp_5
                            ? NumberStorage::little_endian_binary
                            : NumberStorage::binary;
        field.length = picture.digits <= binary_short_digits    ? sizeof(std::uint16_t)
                       : picture.digits <= binary_word_digits   ? sizeof(std::uint32_t)
                       : picture.digits <= binary_double_digits ? sizeof(std::uint64_t)
                                                                : wide_binary_bytes;
        break;
      case Usage::single_float:
      case Usage::double_float:
      case Usage::national:
        break;
    }
    if ((field.storage == NumberStorage::overpunch || field.storage == NumberStorage::packed) &&
        field.length > longest_stored_number) {
      fail_at(item, {"takes ", field.length,
                     " bytes; expected an overpunched or packed number of at most ",
                     longest_stored_number});
    }
    return field;
  }

  // The fields of the item at start, once for each occurrence; note, where it is not empty,
  // says why they are not written.
  // NOLINTNEXTLINE(misc-no-recursion): as deep as the levels nest, at most 49.
  void emit(std::size_t index, const Placement& around, std::vector<Field>& fields) {
    const std::size_t start = around.start;
    const std::string& suffix = around.suffix;
    const std::string& note = around.note;
    const DataItem& item = entries_.items[index];
    // Of a set of items over the same bytes where a segment chooses one, the others are other
    // segments' and not listed.
    const std::size_t base = overlay_[index];
    const bool record_entry = item.level == 1 && parents_[index] == parents_.size();
    const bool chosen_here =
        !chosen_.empty() && (record_entry ? chosen_[index] : overlaid_[base] && chosen_sets_[base]);
    if (chosen_here && !chosen_[index]) return;
    const bool redefining = !item.redefines.empty() && note.empty() && !chosen_here;
    const std::string own_note = redefining ? joined({"redefines ", item.redefines}) : note;
    const std::string inner_note =
        redefining ? joined({"in ", shown_item(item), ", which ", own_note}) : own_note;
    // What is not written is listed once, at its first occurrence, so that what REDEFINES and
    // OCCURS multiply away takes no memory.
    const bool listed_once = !own_note.empty() || (item.children.empty() && item.name.empty());
    if (listed_once && !around.first) return;
    const std::size_t occurrences = listed_once ? 1 : std::max<std::size_t>(item.occurs, 1);
    if (!item.depending_on.empty() && note.empty()) {
      if (!suffix.empty()) {
        fail_at(item, {"has OCCURS ... DEPENDING ON within another OCCURS; expected a variable "
                       "table outside every other table"});
      }
      tables_.push_back({std::string(shown_item(item)), index, start + offsets_[index],
                         lengths_[index], item.least_occurs, item.occurs, item.line});
    }
    for (std::size_t k = 0; k < occurrences; ++k) {
      const std::size_t first = start + offsets_[index] + k * lengths_[index];
      const std::string own_suffix = item.occurs > 0 ? joined({suffix, "_", k + 1}) : suffix;
      if (item.children.empty()) {
        Field field = shapes_[index];
        field.first = first;
        field.given_name = joined({shown_item(item), own_suffix});
        field.name = field.given_name;
        field.layout_line = item.line;
        field.note = own_note;
        if (item.name.empty() || !own_note.empty()) field.type = FieldType::skip;
        fields.push_back(std::move(field));
        origins_.push_back({index, own_suffix});
        continue;
      }
      for (const std::size_t child : item.children) {
        emit(child, {first, own_suffix, inner_note, around.first && k == 0}, fields);
      }
    }
  }

  [[nodiscard]] std::size_t root_of(std::size_t index) const {
    while (parents_[index] < parents_.size()) index = parents_[index];
    return index;
  }

  // The item a --segment option names: an 01 record, or an item over the same bytes as others.
  [[nodiscard]] std::size_t segment_item(const SegmentChoice& choice) const {
    const std::string wanted = upper_case(choice.record);
    std::vector<std::size_t> named;
    for (std::size_t k = 0; k < entries_.items.size(); ++k) {
      if (upper_case(entries_.items[k].name) == wanted) named.push_back(k);
    }
    std::string why;
    if (named.empty()) {
      why = joined({"the copybook has no item ", choice.record});
    } else if (named.size() > 1) {
      why = joined({"the copybook has more than one item ", choice.record, ", on lines ",
                    entries_.items[named[0]].line, " and ", entries_.items[named[1]].line});
    } else if (const std::size_t index = named.front();
               (parents_[index] < parents_.size() || entries_.items[index].level != 1) &&
               !overlaid_[overlay_[index]]) {
      constexpr std::string_view held_by_all =
          " is neither an 01 record nor an item that REDEFINES another or is redefined: every "
          "record holds it";
      why = joined(
          {"the item ", choice.record, " on line ", entries_.items[index].line, held_by_all});
    } else {
      return index;
    }
    throw LayoutError{0, joined({"--segment ", choice.value, "=", choice.record, ": ", why})};
  }

  // Each chosen record a record type of its own fields, told by the segment field's value.
  void build_segments(const CopybookSegments& segments, const std::vector<std::size_t>& record,
                      Layout& layout) {
    std::vector<std::size_t> chosen_items;  // by record type, in the copybook's order
    std::vector<std::size_t> type_of_choice;
    type_of_choice.reserve(segments.choices.size());
    for (const SegmentChoice& choice : segments.choices) {
      chosen_items.push_back(segment_item(choice));
    }
    std::vector<std::size_t> sorted;
    sorted.reserve(chosen_items.size());
    const std::vector<std::uint64_t> keys(chosen_items.begin(), chosen_items.end());
    for (const std::size_t k : key_order(keys)) sorted.push_back(chosen_items[k]);
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (const std::size_t item : chosen_items) {
      type_of_choice.push_back(
          static_cast<std::size_t>(std::find(sorted.begin(), sorted.end(), item) - sorted.begin()));
    }
    for (std::size_t type = 0; type < sorted.size(); ++type) {
      const std::size_t segment = sorted[type];
      const DataItem& item = entries_.items[segment];
      check_record_type_name(item.name, layout, item.line);
      layout.record_types.push_back({item.name, {}, item.line, {}, {}});
      chosen_.assign(entries_.items.size(), false);
      chosen_sets_.assign(entries_.items.size(), false);
      for (std::size_t at = segment; at < entries_.items.size(); at = parents_[at]) {
        chosen_[at] = true;
        chosen_sets_[overlay_[at]] = true;
      }
      const std::size_t root = root_of(segment);
      const bool in_record = std::find(record.begin(), record.end(), root) != record.end();
      std::vector<Field> fields;
      origins_.clear();
      if (in_record) {
        for (const std::size_t top : record) emit(top, {}, fields);
      } else {
        emit(root, {}, fields);
      }
      if (!tables_.empty()) {
        fail_layout(tables_.front().layout_line,
                    {"OCCURS ... DEPENDING ON in a file of segments is not read; expected fixed "
                     "tables in the records --segment chooses"});
      }
      name_fields(fields);
      for (Field& field : fields) {
        field.record_type = type;
        layout.fields.push_back(std::move(field));
      }
    }
    chosen_.clear();
    const Field& id = segment_field(segments.field, layout);
    for (std::size_t k = 0; k < segments.choices.size(); ++k) {
      const SegmentChoice& choice = segments.choices[k];
      const bool printable = std::all_of(choice.value.begin(), choice.value.end(),
                                         [](char c) { return c >= ' ' && c <= '~'; });
      if (!printable || choice.value.size() > id.length) {
        fail_layout(0, {"--segment ", choice.value, "=", choice.record,
                        ": expected a value of printable ASCII characters, at most ", id.length,
                        ", as the segment field ", segments.field, " holds"});
      }
      for (std::size_t before = 0; before < k; ++before) {
        if (segments.choices[before].value == choice.value) {
          fail_layout(0, {"--segment gives the value \"", choice.value, "\" twice"});
        }
      }
      std::vector<RecordTest>& tests = layout.record_types[type_of_choice[k]].tests;
      if (tests.empty()) {
        tests.push_back({id.first, std::string(choice.value), 0, id.length, {}});
      } else {
        tests.front().other_values.emplace_back(choice.value);
      }
    }
  }

  // The field of the segment id, which stands in one place in every record that has it.
  [[nodiscard]] static const Field& segment_field(std::string_view name, const Layout& layout) {
    const std::string wanted = upper_case(name);
    const Field* found = nullptr;
    for (const Field& field : layout.fields) {
      if (upper_case(field.name) != wanted && upper_case(field.given_name) != wanted) continue;
      if (found != nullptr && (found->first != field.first || found->length != field.length)) {
        fail_layout(0, {"--segment-field ", name, " names fields at columns ", found->first + 1,
                        "-", found->first + found->length, " and ", field.first + 1, "-",
                        field.first + field.length, "; expected one place in every record"});
      }
      found = &field;
    }
    if (found == nullptr) {
      fail_layout(0, {"--segment-field ", name,
                      " names no elementary item of the records --segment chooses"});
    }
    if (found->storage != NumberStorage::display || found->type == FieldType::national) {
      fail_layout(0, {"--segment-field ", name,
                      " is a number stored in binary, packed or signed digits; expected an item "
                      "of text or unsigned digits (DISPLAY), whose bytes the values are"});
    }
    return *found;
  }

  // Every item at its first occurrence's place: an item's place is its group's and its own.
  [[nodiscard]] std::vector<RecordItem> record_items() const {
    std::vector<RecordItem> items;
    items.reserve(entries_.items.size());
    for (std::size_t k = 0; k < entries_.items.size(); ++k) {
      const DataItem& item = entries_.items[k];
      const std::size_t parent = parents_[k];
      const std::size_t group_first = parent < items.size() ? items[parent].first : 0;
      items.push_back({item.level, item.name, group_first + offsets_[k], lengths_[k], item.occurs,
                       item.line, usages_[k]});
    }
    return items;
  }

  // Whether the groups around the item hold each of the names, nearest first, as COBOL
  // qualifies a name: X OF G OF R.
  [[nodiscard]] bool is_within(std::size_t index, const std::vector<std::string>& groups) const {
    std::size_t at = parents_[index];
    for (const std::string& group : groups) {
      const std::string wanted = upper_case(group);
      while (at < parents_.size() && upper_case(entries_.items[at].name) != wanted) {
        at = parents_[at];
      }
      if (at >= parents_.size()) return false;
      at = parents_[at];
    }
    return true;
  }

  // Each variable table's count: the one elementary number of its DEPENDING ON name, outside
  // every table and before it.
  void find_counts(Layout& layout) {
    for (VariableTable& table : tables_) {
      const DataItem& item = entries_.items[table.count_field];
      const std::string wanted = upper_case(item.depending_on);
      std::vector<std::size_t> named;
      for (std::size_t k = 0; k < layout.fields.size(); ++k) {
        const DataItem& candidate = entries_.items[origins_[k].item];
        if (upper_case(candidate.name) == wanted && origins_[k].suffix.empty() &&
            is_within(origins_[k].item, item.depending_groups)) {
          named.push_back(k);
        }
      }
      std::string count_name = item.depending_on;
      for (const std::string& group : item.depending_groups) {
        append_joined(count_name, {" OF ", group});
      }
      const auto fail_count = [&](std::string_view expected) {
        fail_layout(item.depending_line,
                    {"column ", item.depending_column, ": the item ", shown_item(item),
                     " depends on ", count_name, "; expected ", expected});
      };
      if (named.empty()) fail_count("the name of an elementary item outside every table");
      if (named.size() > 1) fail_count("a name that one elementary item has");
      const Field& count = layout.fields[named.front()];
      if (count.type != FieldType::integer) {
        fail_count("an item of whole numbers (PIC 9), written");
      }
      if (count.first + count.length > table.first) fail_count("an item before the table");
      table.count_field = named.front();
    }
    layout.tables = std::move(tables_);
  }

  // The nearest named group around the item, or the number of items for none.
  [[nodiscard]] std::size_t named_parent(std::size_t index) const {
    std::size_t parent = parents_[index];
    while (parent < parents_.size() && entries_.items[parent].name.empty()) {
      parent = parents_[parent];
    }
    return parent;
  }

  // A name that more than one written item has is qualified by its group's name, GROUP.NAME,
  // and by the group around that where the two groups have one name too; a name still shared
  // then gets _2, _3, ... in order.
  void name_fields(std::vector<Field>& fields) const {
    // By item; only the written items' are used.
    std::vector<std::string> qualified(entries_.items.size());
    std::vector<std::size_t> reached(entries_.items.size());  // the last group qualifying it
    std::vector<Flag> is_written(entries_.items.size());
    for (std::size_t k = 0; k < fields.size(); ++k) {
      if (fields[k].type == FieldType::skip) continue;
      const std::size_t item = origins_[k].item;
      is_written[item] = true;
      qualified[item] = entries_.items[item].name;
      reached[item] = item;
    }
    for (bool changed = true; changed;) {
      changed = false;
      std::set<std::string> seen;
      std::set<std::string> shared;
      for (std::size_t item = 0; item < qualified.size(); ++item) {
        if (!is_written[item]) continue;
        std::string name = upper_case(qualified[item]);
        if (seen.contains(name)) {
          shared.insert(std::move(name));
        } else {
          seen.insert(std::move(name));
        }
      }
      for (std::size_t item = 0; item < qualified.size(); ++item) {
        if (!is_written[item] || !shared.contains(upper_case(qualified[item]))) continue;
        const std::size_t group = named_parent(reached[item]);
        if (group >= entries_.items.size()) continue;
        qualified[item] = joined({entries_.items[group].name, ".", qualified[item]});
        reached[item] = group;
        changed = true;
      }
    }
    UniqueNames taken;
    for (std::size_t k = 0; k < fields.size(); ++k) {
      Field& field = fields[k];
      if (field.type == FieldType::skip) continue;
      const std::size_t item = origins_[k].item;
      const std::string base = joined({qualified[item], origins_[k].suffix});
      field.name = taken.take(base);
      if (reached[item] != item) {
        field.note = joined({"the name ", entries_.items[item].name,
                             " is used more than once: qualified by its group"});
      } else if (field.name != base) {
        field.note = joined({"the name ", base, " is used before: written as ", field.name});
      }
    }
  }

  CopybookEntries entries_;
  CopybookMachine machine_;
  std::vector<std::size_t> lengths_;      // by item: of one occurrence
  std::vector<std::size_t> offsets_;      // by item: in its group, or in the record
  std::vector<std::size_t> alignments_;   // by item: the largest a synchronized item in it needs
  std::vector<std::string_view> usages_;  // by item: an elementary item's
  std::vector<std::size_t> parents_;
  std::vector<Field> shapes_;             // by item: of the elementary items, but for their place
  std::vector<std::string> other_notes_;  // by item: why a top item after the record is not written
  std::vector<FieldOrigin> origins_;      // of each field, in order
  std::vector<std::size_t> overlay_;      // by item: the first of the items over its bytes
  std::vector<Flag> overlaid_;            // by item: the first of several over the same bytes
  // Of the segment being built, by item: it or an item within it is the segment's record, and
  // by the first of items over the same bytes: one of them is.
  std::vector<Flag> chosen_;
  std::vector<Flag> chosen_sets_;
  // Each with the index of its item for a count field, until find_counts finds that field.
  std::vector<VariableTable> tables_;
};

}  // namespace

bool looks_like_copybook(std::string_view text) {
  // A copybook with an error in it is still told by its words, so the error is told as its own.
  const std::vector<CopybookToken> tokens = copybook_tokens(text, SourceFaults::passed_over);
  auto first = std::find_if(tokens.begin(), tokens.end(), [](const CopybookToken& token) {
    const std::string word = upper_case(token.text);
    return word != "EJECT" && word != "SKIP1" && word != "SKIP2" && word != "SKIP3";
  });
  if (first == tokens.end() || first->text.size() > 2 || first->text.empty() ||
      !is_digits(first->text)) {
    return false;
  }
  return std::any_of(tokens.begin(), tokens.end(), [](const CopybookToken& token) {
    const std::string word = upper_case(token.text);
    return token.kind == TokenKind::word && (word == "PIC" || word == "PICTURE");
  });
}

Layout read_copybook(std::string_view text, CopybookMachine machine,
                     const CopybookSegments& segments) {
  CopybookEntries entries = read_copybook_entries(text);
  if (entries.top_items.empty()) {
    fail_layout(0, {"expected an entry with a level from 01 to 49 or 77; the copybook has only "
                    "level 66 and 88 entries"});
  }
  return RecordBuilder(std::move(entries), machine).build(segments);
}

}  // namespace zel::layout
