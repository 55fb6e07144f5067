/*
 * Puts the bytes of parent fields in front of a child's record, so that one plan reads both as a
 * single record. The constructor lists each carried field once in keys_ and refers to it by index.
 * pass must then see the records in file order, as it updates the kept keys before it joins the
 * carried ones to the record.
 */
#include "convert/carried_keys.h"

#include <algorithm>

#include "convert/field_writer.h"
#include "convert/record_columns.h"
#include "layout/record_types.h"

namespace zel::layout {

CarriedKeys::CarriedKeys(const Layout& layout, const RowPlan& reading)
    : carried_(layout.record_types.size()),
      own_(layout.record_types.size()),
      below_(layout.record_types.size()),
      orphans_(layout.record_types.size()),
      character_columns_(reading.character_columns),
      ebcdic_(reading.ebcdic != nullptr) {
  for (std::size_t type = 0; type < layout.record_types.size(); ++type) {
    for (const std::size_t field_index : layout.record_types[type].carried) {
      const auto known = std::find_if(keys_.begin(), keys_.end(), [&](const Key& key) {
        return key.place.layout_index == field_index;
      });
      if (known == keys_.end()) {
        const Field& field = layout.fields[field_index];
        Key key;
        key.type = field.record_type;
        key.place.first = field.first;
        key.place.length = field.length;
        key.place.layout_index = field_index;
        // keys_.size() is the index this key gets when it is pushed below.
        own_[key.type].push_back(keys_.size());
        for (std::size_t other = 0; other < layout.record_types.size(); ++other) {
          if (is_below(layout, layout.record_types[key.type], other))
            below_[other].push_back(keys_.size());
        }
        keys_.push_back(std::move(key));
      }
      // Searched again because push_back may have moved the keys and left the iterator known
      // invalid.
      const auto at = std::find_if(keys_.begin(), keys_.end(), [&](const Key& key) {
        return key.place.layout_index == field_index;
      });
      carried_[type].push_back(static_cast<std::size_t>(at - keys_.begin()));
    }
  }
  // A parent's record is mapped to its keys' columns only: no room where nothing is carried.
  if (!keys_.empty() && character_columns_) column_starts_.resize(layout.extent + 1);
}

void CarriedKeys::keep(Key& key, const FramedRecord& record) {
  key.known = true;
  const WrittenField& place = key.place;
  if (character_columns_ && has_upper_byte(record.text)) {
    const CharacterColumns columns = map_columns(record.text, column_starts_);
    key.text.assign(columns.field(place, record.text));
    // The columns the record really held, counted from 0: a key at 10 of length 5 in a record of
    // 12 mapped columns has 2.
    key.columns = place.first >= columns.mapped()
                      ? 0
                      : std::min(place.length, columns.mapped() - place.first);
  } else {
    key.text.assign(field_bytes(place, record.text));
    key.columns = key.text.size();
  }
  if (ebcdic_) key.stored.assign(field_bytes(place, record.stored));
}

FramedRecord CarriedKeys::pass(std::size_t type, const FramedRecord& record, std::uint64_t number,
                               RowPlan& plan) {
  for (const std::size_t below : below_[type]) keys_[below].known = false;
  for (const std::size_t own : own_[type]) keep(keys_[own], record);
  const std::vector<std::size_t>& carried = carried_[type];
  if (carried.empty()) return record;
  // The record returned at the end views text_ and stored_, so it holds only until the next call
  // that reaches this line.
  text_.clear();
  stored_.clear();
  bool orphan = false;
  for (std::size_t k = 0; k < carried.size(); ++k) {
    const Key& key = keys_[carried[k]];
    orphan = orphan || !key.known;
    const std::size_t columns = key.known ? key.columns : 0;
    // As many columns as the field has, whatever its record held: the fields after it stand
    // where the plan places them.
    if (key.known) text_ += key.text;
    // A key of 8 columns that held 5 gets 3 blanks, and the length set below becomes 5, so the
    // blanks are not read as part of the value. That length is set for each record, as the one
    // before may have shortened it.
    text_.append(key.place.length - columns, ' ');
    if (ebcdic_) {
      if (key.known) stored_ += key.stored;
      // Both forms must be equally long here, or the record's own fields would begin at different
      // offsets in them.
      stored_.resize(text_.size(), ' ');
    }
    plan.fields[k].length = columns;
  }
  if (orphan) {
    OrphanTally& tally = orphans_[type];
    // Counted once a record, however many of its keys are absent.
    if (tally.count < tally.first_records.size()) tally.first_records[tally.count] = number;
    ++tally.count;
  }
  text_ += record.text;
  if (ebcdic_) stored_ += record.stored;
  return FramedRecord{text_, ebcdic_ ? std::string_view(stored_) : std::string_view(text_),
                      record.offset};
}

}  // namespace zel::layout
