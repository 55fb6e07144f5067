// The fields a segment's rows carry from the last records of the segments above it: a record
// of a type with children keeps the bytes of its keys, and a child's record is read after them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "convert/row_plan.h"
#include "layout/layout.h"

namespace zel::layout {

// Records of a type read before a record of some type above it, whose carried fields are empty.
struct OrphanTally {
  std::uint64_t count = 0;
  std::array<std::uint64_t, 3> first_records{};
};

class CarriedKeys {
 public:
  // Of the layout's types; reading is the plan that frames the records.
  CarriedKeys(const Layout& layout, const RowPlan& reading);

  [[nodiscard]] bool empty() const { return keys_.empty(); }

  // The record as the plan of its type reads it: the keys it carries, then its own bytes; the
  // plan's carried fields, its first ones, read nothing where their record has not come, or as
  // much of it as came. The record itself where its type carries nothing. Keeps its own keys
  // for the records below it, and forgets those of the types below it, which belonged to an
  // earlier record of its type.
  FramedRecord pass(std::size_t type, const FramedRecord& record, std::uint64_t number,
                    RowPlan& plan);

  // By type.
  [[nodiscard]] const std::vector<OrphanTally>& orphans() const { return orphans_; }

 private:
  struct Key {
    std::size_t type = 0;
    WrittenField place;       // in its own type's records
    std::size_t columns = 0;  // of it the last record held
    std::string text;
    std::string stored;
    bool known = false;
  };

  void keep(Key& key, const FramedRecord& record);

  std::vector<Key> keys_;
  std::vector<std::vector<std::size_t>> carried_;  // by type: into keys_, as its rows begin
  std::vector<std::vector<std::size_t>> own_;      // by type: the keys of its own fields
  std::vector<std::vector<std::size_t>> below_;    // by type: the keys of the types below it
  std::vector<OrphanTally> orphans_;
  bool character_columns_ = false;
  bool ebcdic_ = false;
  std::vector<std::uint32_t> column_starts_;
  std::string text_;
  std::string stored_;
};

}  // namespace zel::layout
