#include "infer/inferred_layout.h"

#include <string>

namespace zel::layout {

namespace {

// Where a value stands in the number zel-csv reads from a field: blanks, one sign before or
// after the digits, one point.
enum class NumberState : std::uint8_t {
  start,
  lead_sign,
  digits,
  lone_point,
  signed_digits,
  signed_lone_point,
  digits_point,
  after_digits,
  trailing_sign,
  signed_point,
  trailing_blanks,
  rejected,
};
using StateSet = std::uint16_t;  // one bit for each NumberState

StateSet state_bit(NumberState state) {
  return static_cast<StateSet>(1U << static_cast<unsigned>(state));
}

constexpr std::size_t state_count = static_cast<std::size_t>(NumberState::rejected) + 1;

NumberState next_state(NumberState state, CharKind kind) {
  using enum NumberState;
  constexpr NumberState no = rejected;
  // By the kind of the next character: blank, digit, letter, sign, point, other.
  static constexpr std::array<std::array<NumberState, char_kind_count>, state_count - 1> table = {{
      {start, digits, no, lead_sign, lone_point, no},               // start
      {lead_sign, signed_digits, no, no, signed_lone_point, no},    // lead_sign
      {after_digits, digits, no, trailing_sign, digits_point, no},  // digits
      {no, digits_point, no, no, no, no},                           // lone_point
      {trailing_blanks, signed_digits, no, no, signed_point, no},   // signed_digits
      {no, signed_point, no, no, no, no},                           // signed_lone_point
      {after_digits, digits_point, no, trailing_sign, no, no},      // digits_point
      {after_digits, no, no, trailing_sign, no, no},                // after_digits
      {trailing_blanks, no, no, no, no, no},                        // trailing_sign
      {trailing_blanks, signed_point, no, no, no, no},              // signed_point
      {trailing_blanks, no, no, no, no, no},                        // trailing_blanks
  }};
  if (state == rejected) return rejected;
  return table.at(static_cast<std::size_t>(state)).at(static_cast<std::size_t>(kind));
}

bool is_whole_number(NumberState state) {
  using enum NumberState;
  return state != lead_sign && state != lone_point && state != signed_lone_point;
}

// Every value the columns can hold reads as a number. The facts are of pairs of columns, not
// of records: a value is any walk from kind to following kind, so a field whose records each
// hold a number may still be refused (two points from two records), never the other way.
bool reads_as_number(const SampleFacts& facts, std::size_t first, std::size_t last) {
  std::array<StateSet, char_kind_count> reached{};  // by the kind in the column
  for (std::size_t k = 0; k < char_kind_count; ++k) {
    if ((facts.columns[first].kinds & (1U << k)) == 0) continue;
    const NumberState state = next_state(NumberState::start, static_cast<CharKind>(k));
    if (state == NumberState::rejected) return false;
    reached[k] |= state_bit(state);
  }
  for (std::size_t c = first + 1; c <= last; ++c) {
    std::array<StateSet, char_kind_count> next{};
    for (std::size_t before = 0; before < char_kind_count; ++before) {
      const KindSet following = facts.columns[c].follows[before];
      for (std::size_t here = 0; here < char_kind_count; ++here) {
        if ((following & (1U << here)) == 0) continue;
        for (std::size_t s = 0; s < state_count; ++s) {
          if ((reached[before] & (1U << s)) == 0) continue;
          const NumberState state =
              next_state(static_cast<NumberState>(s), static_cast<CharKind>(here));
          if (state == NumberState::rejected) return false;
          next[here] |= state_bit(state);
        }
      }
    }
    reached = next;
  }
  for (const StateSet states : reached) {
    for (std::size_t s = 0; s < state_count; ++s) {
      if ((states & (1U << s)) != 0 && !is_whole_number(static_cast<NumberState>(s))) {
        return false;
      }
    }
  }
  return true;
}

void choose_type(const SampleFacts& facts, Field& field) {
  const ColumnFacts& first = facts.columns[field.first];
  if (field.length == sampled_date_length) {
    const DateSet dates = first.dates_everywhere & first.dates_held;
    for (std::size_t k = 0; k < sampled_date_patterns.size(); ++k) {
      if ((dates & (1U << k)) == 0) continue;
      field.type = FieldType::date;
      field.date = facts.date_formats[k];
      return;
    }
  }
  const std::size_t last = field.first + field.length - 1;
  if (!reads_as_number(facts, field.first, last)) return;
  KindSet kinds = 0;
  for (std::size_t c = field.first; c <= last; ++c) kinds |= facts.columns[c].kinds;
  const KindSet sign_or_point = kind_bit(CharKind::sign) | kind_bit(CharKind::point);
  if ((kinds & sign_or_point) != 0) {
    field.type = FieldType::decimal;
    return;
  }
  // Digits padded with zeros are mostly codes and ids, whose zeros are part of the value.
  for (std::size_t c = field.first; c < last; ++c) {
    if (facts.columns[c].zero_leads_digits) return;
  }
  field.type = FieldType::integer;
}

}  // namespace

std::vector<Field> inferred_fields(const SampleFacts& facts) {
  std::vector<Field> fields;
  const auto blank_everywhere = [&](std::size_t c) {
    return facts.columns[c].kinds == kind_bit(CharKind::blank);
  };
  const std::size_t width = facts.columns.size();
  for (std::size_t c = 0; c < width;) {
    if (blank_everywhere(c)) {
      ++c;
      continue;
    }
    Field field;
    field.first = c;
    for (++c; c < width && !blank_everywhere(c) && !facts.columns[c].kind_changes_everywhere;) ++c;
    field.length = c - field.first;
    field.name = "field_" + std::to_string(fields.size() + 1);
    field.given_name = field.name;
    choose_type(facts, field);
    fields.push_back(std::move(field));
  }
  return fields;
}

}  // namespace zel::layout
