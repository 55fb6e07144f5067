#include "layout/record_types.h"

#include <algorithm>
#include <cstring>

namespace zel {

namespace {

// The columns past the record's end read as blanks, as its fields there are empty.
bool passes_short(const RecordTest& test, std::string_view record) {
  const std::size_t present = record.size() > test.first ? record.size() - test.first : 0;
  const std::string_view value = test.value;
  return record.substr(std::min(test.first, record.size())) == value.substr(0, present) &&
         value.find_first_not_of(' ', present) == std::string_view::npos;
}

// Most tests are of one column, and most records fail most tests at their first byte.
bool passes(const RecordTest& test, std::string_view record) {
  const std::size_t width = test.value.size();
  if (test.first + width > record.size()) return passes_short(test, record);
  const char* const at = record.data() + test.first;
  return at[0] == test.value[0] &&
         (width == 1 || std::memcmp(at + 1, test.value.data() + 1, width - 1) == 0);
}

}  // namespace

std::size_t record_type_of(std::span<const RecordType> types, std::string_view record) {
  for (std::size_t k = 0; k < types.size(); ++k) {
    const std::vector<RecordTest>& tests = types[k].tests;
    std::size_t passed = 0;
    while (passed < tests.size() && passes(tests[passed], record)) ++passed;
    if (passed == tests.size()) return k;
  }
  return no_record_type;
}

std::size_t record_type_named(const Layout& layout, std::string_view name) {
  for (std::size_t k = 0; k < layout.record_types.size(); ++k) {
    if (layout.record_types[k].name == name) return k;
  }
  return no_record_type;
}

Layout record_type_layout(const Layout& layout, std::size_t type) {
  Layout own;
  own.form = layout.form;
  own.record_length = layout.record_length;
  for (const Field& field : layout.fields) {
    if (field.record_type != type) continue;
    own.fields.push_back(field);
    own.fields.back().record_type = 0;
    own.extent = std::max(own.extent, field.first + field.length);
  }
  return own;
}

bool writes_fields(const Layout& layout, std::size_t type) {
  return std::any_of(layout.fields.begin(), layout.fields.end(), [&](const Field& field) {
    return field.record_type == type && field.type != FieldType::skip;
  });
}

}  // namespace zel
