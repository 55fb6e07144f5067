// One field of a record as CSV: its bytes read as their type and written as a CSV field.
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/row_plan.h"

namespace zel {

// Why a value could not be written as its type.
enum class BadKind : std::uint8_t {
  none,
  not_a_number,     // not a number with at most one sign and one point
  not_a_date,       // does not fit the date format
  impossible_date,  // fits it, but no such day exists
  not_in_encoding,  // bytes the encoding leaves undefined, or invalid UTF-8
  holds_nul,        // a NUL byte inside the value, which no CSV field may hold
  impossible_time,  // fits the format, but no such time of day exists
};

std::string_view bad_kind_text(BadKind kind);

// The bytes of the field in the record; fewer, or none, where the record ends before it.
inline std::string_view field_bytes(const WrittenField& field, std::string_view record) {
  if (field.first >= record.size()) return {};
  return record.substr(field.first, field.length);
}

// Writes the field at out, which has room for plan.field_bound bytes, and returns where it
// ends. A bad value is written as the plan's style says; under BadValues::stop nothing
// useful is written and bad says why. Packed and binary numbers are read from stored, the
// field's bytes as the record holds them, where an EBCDIC record's text is its Latin-1 form.
char* write_field(const RowPlan& plan, const WrittenField& field, std::string_view bytes,
                  std::string_view stored, char* out, BadKind& bad);

// The same for a record whose text is its bytes.
inline char* write_field(const RowPlan& plan, const WrittenField& field, std::string_view bytes,
                         char* out, BadKind& bad) {
  return write_field(plan, field, bytes, bytes, out, bad);
}

}  // namespace zel
