// One field of a record as CSV: its bytes read as their type and written as a CSV field.
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/row_plan.h"
#include "convert/stored_value.h"
#include "platform/compiler.h"
#include "text/byte_words.h"

namespace zel::layout {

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

// A field of a value route: a stored number written straight from its bytes. Inlined into the
// row loop, as a mainframe record holds dozens of them and a call costs as much as one. Empty
// where the record ends before it; nothing, with bad set, where it is cut or its bytes are no
// number.
template <WriteRoute route>
ZEL_ALWAYS_INLINE char* write_value_field(const RowPlan& plan, const WrittenField& field,
                                          std::string_view bytes, std::string_view stored,
                                          char* out, BadKind& bad) {
  if constexpr (route == WriteRoute::zoned) {
    // The text and the stored bytes are the same length, byte for byte.
    const std::string_view digits = without_blanks(bytes);
    stored = digits.empty() ? std::string_view()
                            : stored.substr(static_cast<std::size_t>(digits.data() - bytes.data()),
                                            digits.size());
  }
  const bool quoted = plan.style.quoting == Quoting::all;
  if (stored.empty()) {
    if (quoted) {
      *out++ = '"';
      *out++ = '"';
    }
    return out;
  }
  char* const start = out;
  if (quoted) *out++ = '"';
  char* end = nullptr;
  if constexpr (route == WriteRoute::zoned) {
    end = write_ebcdic_zoned(stored, field.sign_place, field.decimals, field.scale, out);
  } else if (stored.size() >= field.length) {  // not cut by the record's end
    if constexpr (route == WriteRoute::packed) {
      end = write_packed(stored, field.decimals, field.scale, out);
    } else {
      end = write_binary(stored, field.is_signed,
                         field.storage == NumberStorage::little_endian_binary, field.decimals,
                         field.scale, out);
    }
  }
  if (end == nullptr) {
    bad = BadKind::not_a_number;
    return start;
  }
  if (quoted) *end++ = '"';
  return end;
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

}  // namespace zel::layout
