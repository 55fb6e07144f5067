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
#include "layout/unique_names.h"

namespace zel {

namespace {

constexpr std::size_t most_binary_digits = 18;
constexpr std::size_t binary_short_digits = 4;
constexpr std::size_t binary_word_digits = 9;

std::string upper_case(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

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
};

// The items as bytes of the record: each item's length (one occurrence of it) and its place
// in its group, then the fields of its elementary items.
class RecordBuilder {
 public:
  explicit RecordBuilder(CopybookEntries entries) : entries_(std::move(entries)) {
    const std::size_t count = entries_.items.size();
    lengths_.assign(count, 0);
    offsets_.assign(count, 0);
    parents_.assign(count, count);
    shapes_.resize(count);
    other_notes_.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
      for (const std::size_t child : entries_.items[k].children) parents_[child] = k;
    }
  }

  Layout build() {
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
    layout.record_length = place_siblings(record, {}, {});
    for (const std::size_t other : others) {
      place_siblings({other}, {}, {});
      const DataItem& item = entries_.items[other];
      other_notes_[other] = item.redefines.empty()
                                ? std::string("describes the record again, as another 01 entry")
                                : joined({"redefines ", item.redefines});
    }
    for (const std::size_t item : record) emit(item, {}, layout.fields);
    for (const std::size_t item : others) emit(item, {0, "", other_notes_[item]}, layout.fields);
    name_fields(layout.fields);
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
  // Places the items one after another, a redefining one where the item it redefines stands;
  // returns the bytes they take together.
  // NOLINTNEXTLINE(misc-no-recursion): as deep as the levels nest, at most 49.
  std::size_t place_siblings(const std::vector<std::size_t>& siblings, std::optional<Usage> usage,
                             std::optional<SignClause> sign) {
    std::size_t cursor = 0;
    std::size_t extent = 0;
    for (std::size_t k = 0; k < siblings.size(); ++k) {
      const std::size_t index = siblings[k];
      DataItem& item = entries_.items[index];
      const std::size_t length = item_length(index, usage, sign);
      const std::size_t total = length * std::max<std::size_t>(item.occurs, 1);
      if (total > longest_record) fail_too_long(item);
      if (item.level == 1) {
        // Every record description begins at the record's first byte.
        offsets_[index] = 0;
        extent = std::max(extent, total);
      } else if (!item.redefines.empty()) {
        offsets_[index] = offsets_[redefined_sibling(siblings, k)];
        extent = std::max(extent, offsets_[index] + total);
      } else {
        offsets_[index] = cursor;
        cursor += total;
        extent = std::max(extent, cursor);
      }
      if (extent > longest_record) fail_too_long(item);
    }
    return extent;
  }

  std::size_t redefined_sibling(const std::vector<std::size_t>& siblings, std::size_t k) {
    const DataItem& item = entries_.items[siblings[k]];
    const std::string wanted = upper_case(item.redefines);
    for (std::size_t before = k; before-- > 0;) {
      const DataItem& sibling = entries_.items[siblings[before]];
      if (sibling.redefines.empty() && upper_case(sibling.name) == wanted) {
        return siblings[before];
      }
    }
    fail_layout(
        item.redefines_line,
        {"column ", item.redefines_column, ": the item ", shown_item(item), " redefines ",
         item.redefines, ", which is no item before it at its level; expected the name of one"});
  }

  // NOLINTNEXTLINE(misc-no-recursion): as deep as the levels nest, at most 49.
  std::size_t item_length(std::size_t index, std::optional<Usage> usage,
                          std::optional<SignClause> sign) {
    DataItem& item = entries_.items[index];
    if (item.usage) usage = item.usage;
    if (item.sign) sign = item.sign;
    if (!item.children.empty()) {
      lengths_[index] = place_siblings(item.children, usage, sign);
      return lengths_[index];
    }
    if (!item.picture) {
      fail_at(item, {"has neither a PICTURE nor items of its own; expected a PIC clause"});
    }
    Field field = elementary_field(item, *item.picture, usage.value_or(Usage::display), sign);
    lengths_[index] = field.length;
    shapes_[index] = std::move(field);
    return lengths_[index];
  }

  static Field elementary_field(const DataItem& item, const Picture& picture, Usage usage,
                                std::optional<SignClause> sign) {
    Field field;
    field.length = picture.characters;
    const bool numeric = picture.kind == PictureKind::numeric;
    if (!numeric && usage != Usage::display) {
      fail_at(item, {"has a usage of binary or packed digits, which needs a picture of 9, S, V "
                     "and P only"});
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
    field.type = picture.decimals > 0 ? FieldType::decimal : FieldType::integer;
    field.decimals = picture.decimals;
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
        if (picture.digits > most_binary_digits) {
          fail_at(item, {"is binary with ", picture.digits, " digits; expected at most ",
                         most_binary_digits});
        }
        field.storage = NumberStorage::binary;
        field.length = picture.digits <= binary_short_digits  ? sizeof(std::uint16_t)
                       : picture.digits <= binary_word_digits ? sizeof(std::uint32_t)
                                                              : sizeof(std::uint64_t);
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
    const bool redefining = !item.redefines.empty() && note.empty();
    const std::string own_note = redefining ? joined({"redefines ", item.redefines}) : note;
    const std::string inner_note =
        redefining ? joined({"in ", shown_item(item), ", which ", own_note}) : own_note;
    const std::size_t occurrences = std::max<std::size_t>(item.occurs, 1);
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
        emit(child, {first, own_suffix, inner_note}, fields);
      }
    }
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
    std::vector<bool> is_written(entries_.items.size());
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
  std::vector<std::size_t> lengths_;
  std::vector<std::size_t> offsets_;
  std::vector<std::size_t> parents_;
  std::vector<Field> shapes_;             // by item: of the elementary items, but for their place
  std::vector<std::string> other_notes_;  // by item: why a top item after the record is not written
  std::vector<FieldOrigin> origins_;      // of each field, in order
};

}  // namespace

bool looks_like_copybook(std::string_view text) {
  std::vector<CopybookToken> tokens;
  try {
    tokens = copybook_tokens(text);
  } catch (const LayoutError&) {
    return false;
  }
  auto first = std::find_if(tokens.begin(), tokens.end(), [](const CopybookToken& token) {
    const std::string word = upper_case(token.text);
    return word != "EJECT" && word != "SKIP1" && word != "SKIP2" && word != "SKIP3";
  });
  if (first == tokens.end() || first->text.size() > 2 || first->text.empty() ||
      !std::all_of(first->text.begin(), first->text.end(),
                   [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  return std::any_of(tokens.begin(), tokens.end(), [](const CopybookToken& token) {
    const std::string word = upper_case(token.text);
    return token.kind == TokenKind::word && (word == "PIC" || word == "PICTURE");
  });
}

Layout read_copybook(std::string_view text) {
  CopybookEntries entries = read_copybook_entries(text);
  if (entries.top_items.empty()) {
    fail_layout(0, {"expected an entry with a level from 01 to 49 or 77; the copybook has only "
                    "level 66 and 88 entries"});
  }
  return RecordBuilder(std::move(entries)).build();
}

}  // namespace zel
