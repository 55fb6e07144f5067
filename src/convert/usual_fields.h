// The usual fields of a record written where the row loop stands: text of plain bytes between
// blanks, plain numbers and dates that fit their pattern. A call to the general writer costs as
// much as such a field's work, and most fields of most files are these. Each writer gives
// nothing for any other form, which the general writer (write_field) then judges; where it
// gives bytes, they are the general writer's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "convert/calendar.h"
#include "convert/plain_fields.h"
#include "convert/row_plan.h"
#include "platform/compiler.h"
#include "text/byte_words.h"

namespace zel::layout {

// Whether each byte of the word goes into a text field as it stands and asks for no quotes:
// ASCII, no control byte, neither the delimiter nor a quote. Each test sets a byte's high bit
// where the byte passes it, exactly for an ASCII byte, which adds no carry to the next; a byte
// above ASCII may carry into the next, but fails the test of the high bit itself.
ZEL_ALWAYS_INLINE bool is_plain_word(const RowPlan& plan, std::uint64_t word) {
  constexpr std::uint64_t seven_bits = every_byte_one * 0x7F;
  constexpr std::uint64_t to_high_from_blank = every_byte_one * (0x80 - ' ');
  const std::uint64_t not_delimiter = (word ^ plan.delimiter_word) + seven_bits;
  const std::uint64_t not_quote = (word ^ plan.quote_word) + seven_bits;
  const std::uint64_t not_control = word + to_high_from_blank;
  return (not_delimiter & not_quote & not_control & ~word & every_byte_high) == every_byte_high;
}

// A text field without the blanks around it, at out, quoted where the style quotes text.
ZEL_ALWAYS_INLINE char* write_usual_text(const RowPlan& plan, std::string_view bytes, char* out) {
  if (plan.style.keep_blanks) return nullptr;
  const std::string_view text = without_blanks(bytes);
  const bool quoted = plan.style.quoting != Quoting::needed;
  char* const to = out + (quoted ? 1 : 0);
  const std::size_t size = text.size();
  if (size >= word_bytes) {
    // Whole words, then the word that ends where the text does, over bytes already copied.
    for (std::size_t k = 0; k + word_bytes < size; k += word_bytes) {
      const std::uint64_t word = word_at(text.data() + k);
      if (!is_plain_word(plan, word)) return nullptr;
      std::memcpy(to + k, &word, word_bytes);
    }
    const std::uint64_t last = word_at(text.data() + size - word_bytes);
    if (!is_plain_word(plan, last)) return nullptr;
    std::memcpy(to + size - word_bytes, &last, word_bytes);
  } else if (size > 0) {
    if (!is_plain_word(plan, plain_detail::word_of(text.data(), size))) return nullptr;
    plain_detail::copy_plain(to, text.data(), size);
  }
  if (!quoted) return to + size;
  *out = '"';
  to[size] = '"';
  return to + size + 1;
}

// A plain integer or decimal (WriteRoute::plain_integer, plain_decimal) of digits alone.
template <WriteRoute route>
ZEL_ALWAYS_INLINE char* write_usual_number(const RowPlan& plan, const WrittenField& field,
                                           std::string_view bytes, char* out) {
  const std::string_view text = without_blanks(bytes);
  const bool quoted = plan.style.quoting == Quoting::all;
  char* const digits = out + (quoted ? 1 : 0);
  char* const end = route == WriteRoute::plain_integer
                        ? write_plain_integer(text, digits)
                        : write_plain_decimal(text, field.decimals, digits);
  if (end == nullptr || !quoted) return end;
  *out = '"';
  *end = '"';
  return end + 1;
}

// A date whose text fits its plain pattern (DateFormat::is_plain_date), as ISO 8601: its digits
// copied rather than computed, as only the day of the month needs the numbers, to tell whether
// it exists. Nothing where it names no day: all zeros, which is no date given, or a day the
// calendar lacks.
ZEL_ALWAYS_INLINE char* write_fitting_date(const RowPlan& plan, std::string_view text,
                                           const DateFormat& format, char* out) {
  constexpr int ten = 10;
  constexpr int hundred = 100;
  const auto two_digits_at = [text](std::size_t at) {
    return (text[at] - '0') * ten + (text[at + 1] - '0');
  };
  const int high = two_digits_at(format.year_at);
  const int year_digits =
      format.year_digits == 2 ? high : high * hundred + two_digits_at(format.year_at + 2);
  CalendarDate date;
  date.month = two_digits_at(format.month_at);
  date.day = two_digits_at(format.day_at);
  date.year =
      format.year_digits == 2 ? year_of_two_digits(year_digits, two_digit_year_pivot) : year_digits;
  // Every month has 28 days: the calendar is asked about the others.
  constexpr int days_of_every_month = 28;
  constexpr int months = 12;
  const bool real = date.year >= 1 && date.month >= 1 && date.month <= months && date.day >= 1 &&
                    (date.day <= days_of_every_month || is_real_day(date));
  if (!real) return nullptr;
  const bool quoted = plan.style.quoting == Quoting::all;
  if (quoted) *out++ = '"';
  if (format.year_digits == 2) {
    const int century = date.year / hundred;
    *out++ = static_cast<char>('0' + century / ten);
    *out++ = static_cast<char>('0' + century % ten);
  }
  plain_detail::copy_plain(out, text.data() + format.year_at, format.year_digits);
  out += format.year_digits;
  *out++ = '-';
  std::memcpy(out, text.data() + format.month_at, 2);
  out += 2;
  *out++ = '-';
  std::memcpy(out, text.data() + format.day_at, 2);
  out += 2;
  if (quoted) *out++ = '"';
  return out;
}

// A date of a pattern of one word to two (WrittenField::date_words) whose text fits it.
ZEL_ALWAYS_INLINE char* write_usual_date(const RowPlan& plan, const WrittenField& field,
                                         std::string_view bytes, char* out) {
  if (field.date_words == no_date_words) return nullptr;
  const std::string_view text = without_blanks(bytes);
  if (text.size() != field.date->pattern.size() ||
      !fits_date_words(text, plan.date_words[field.date_words])) {
    return nullptr;
  }
  return write_fitting_date(plan, text, *field.date, out);
}

// The field at out where it is one of the usual ones in its usual form; else nothing.
ZEL_ALWAYS_INLINE char* write_usual_field(const RowPlan& plan, const WrittenField& field,
                                          std::string_view bytes, char* out) {
  switch (field.route) {
    case WriteRoute::text:
      return write_usual_text(plan, bytes, out);
    case WriteRoute::plain_integer:
      return write_usual_number<WriteRoute::plain_integer>(plan, field, bytes, out);
    case WriteRoute::plain_decimal:
      return write_usual_number<WriteRoute::plain_decimal>(plan, field, bytes, out);
    case WriteRoute::date:
      return write_usual_date(plan, field, bytes, out);
    default:
      return nullptr;
  }
}

}  // namespace zel::layout
