#include "convert/field_writer.h"

#include <cstring>

#include "convert/calendar.h"
#include "convert/number_value.h"

namespace zel {

namespace {

constexpr char quote = '"';
constexpr char blank = ' ';

std::string_view without_blanks(std::string_view text) {
  while (!text.empty() && text.front() == blank) text.remove_prefix(1);
  while (!text.empty() && text.back() == blank) text.remove_suffix(1);
  return text;
}

// Writes text decoded to UTF-8, its quotes doubled, and quoted where CSV needs it or always is
// set. Bytes the encoding does not define stop it unless pass_invalid is set, which writes them
// as they stand.
char* write_text(const RowPlan& plan, std::string_view text, bool always, bool pass_invalid,
                 char* out, BadKind& bad) {
  char* const start = out;
  bool needs_quotes = always;
  const std::size_t size = text.size();
  for (std::size_t k = 0; k < size;) {
    const auto c = static_cast<unsigned char>(text[k]);
    const std::uint8_t kind = plan.byte_class[c];
    if (kind == plain_byte) {
      *out++ = static_cast<char>(c);
      ++k;
    } else if (kind == csv_byte) {
      needs_quotes = true;
      if (c == quote) *out++ = quote;
      *out++ = static_cast<char>(c);
      ++k;
    } else if (plan.code_page != nullptr) {
      const Utf8Char& decoded = (*plan.code_page)[c];
      if (decoded.length == 0 && !pass_invalid) {
        bad = BadKind::not_in_encoding;
        return start;
      }
      if (decoded.length == 0) {
        *out++ = static_cast<char>(c);
      } else {
        std::memcpy(out, decoded.bytes.data(), decoded.length);
        out += decoded.length;
      }
      ++k;
    } else {
      std::size_t length = utf8_sequence_length(text.substr(k));
      if (length == 0 && !pass_invalid) {
        bad = BadKind::not_in_encoding;
        return start;
      }
      if (length == 0) length = 1;
      std::memcpy(out, text.data() + k, length);
      out += length;
      k += length;
    }
  }
  if (!needs_quotes) return out;
  const auto written = static_cast<std::size_t>(out - start);
  std::memmove(start + 1, start, written);
  start[0] = quote;
  start[written + 1] = quote;
  return start + written + 2;
}

char* write_empty(const RowPlan& plan, char* out) {
  if (plan.style.quoting == Quoting::all) {
    *out++ = quote;
    *out++ = quote;
  }
  return out;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

int value_of(std::string_view digits) {
  int value = 0;
  for (const char digit : digits) value = value * 10 + (digit - '0');
  return value;
}

// All zeros, with the format's literals between them or not: a date not given.
bool is_zero_date(std::string_view text, const DateFormat& format) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    const bool literal =
        k < format.pattern.size() && text[k] == format.pattern[k] && !is_digit(text[k]);
    if (text[k] != '0' && !literal) return false;
  }
  return true;
}

char* write_date(const RowPlan& plan, std::string_view text, const DateFormat& format, char* out,
                 BadKind& bad) {
  if (text.empty() || is_zero_date(text, format)) return write_empty(plan, out);
  if (text.size() != format.pattern.size()) {
    bad = BadKind::not_a_date;
    return out;
  }
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char p = format.pattern[k];
    const bool digit_place = p == 'Y' || p == 'M' || p == 'D';
    if (digit_place ? !is_digit(text[k]) : text[k] != p) {
      bad = BadKind::not_a_date;
      return out;
    }
  }
  CalendarDate date;
  date.year = value_of(text.substr(format.year_at, format.year_digits));
  if (format.year_digits == 2) date.year = year_of_two_digits(date.year, two_digit_year_pivot);
  date.month = value_of(text.substr(format.month_at, 2));
  date.day = value_of(text.substr(format.day_at, 2));
  if (!is_real_day(date)) {
    bad = BadKind::impossible_date;
    return out;
  }
  const bool quoted = plan.style.quoting == Quoting::all;
  if (quoted) *out++ = quote;
  out = write_iso_date(date, out);
  if (quoted) *out++ = quote;
  return out;
}

// A value that did not read, as the style says: empty, or its bytes as they stand, without the
// blanks that pad it unless they are kept.
char* write_bad(const RowPlan& plan, const WrittenField& field, std::string_view bytes, char* out) {
  if (plan.style.bad == BadValues::empty) return write_empty(plan, out);
  if (field.type != FieldType::raw && !plan.style.keep_blanks) bytes = without_blanks(bytes);
  BadKind ignored = BadKind::none;
  const bool always = plan.style.quoting == Quoting::all ||
                      (plan.style.quoting == Quoting::text && field.type == FieldType::text);
  return write_text(plan, bytes, always, true, out, ignored);
}

}  // namespace

std::string_view bad_kind_text(BadKind kind) {
  switch (kind) {
    case BadKind::none:
      break;
    case BadKind::not_a_number:
      return "is not a number";
    case BadKind::not_a_date:
      return "does not read as a date in the format";
    case BadKind::impossible_date:
      return "is not a day of the calendar";
    case BadKind::not_in_encoding:
      return "has bytes that are not valid in the encoding";
  }
  return "";
}

char* write_field(const RowPlan& plan, const WrittenField& field, std::string_view bytes, char* out,
                  BadKind& bad) {
  const Quoting quoting = plan.style.quoting;
  char* const start = out;
  switch (field.type) {
    case FieldType::text: {
      const std::string_view text = plan.style.keep_blanks ? bytes : without_blanks(bytes);
      const bool kept_blanks = plan.style.keep_blanks && !text.empty() &&
                               (text.front() == blank || text.back() == blank);
      out = write_text(plan, text, quoting != Quoting::needed || kept_blanks, false, out, bad);
      break;
    }
    case FieldType::raw:
      out = write_text(plan, bytes, quoting != Quoting::needed, false, out, bad);
      break;
    case FieldType::integer:
    case FieldType::decimal: {
      const std::string_view text = without_blanks(bytes);
      if (text.empty()) return write_empty(plan, out);
      const bool quoted = quoting == Quoting::all;
      if (quoted) *out++ = quote;
      char* const end = write_number(text, field.decimals, field.type == FieldType::decimal, out);
      if (end == nullptr) {
        bad = BadKind::not_a_number;
        out = start;
        break;
      }
      out = end;
      if (quoted) *out++ = quote;
      break;
    }
    case FieldType::date:
      out = write_date(plan, without_blanks(bytes), *field.date, out, bad);
      break;
    case FieldType::skip:
      break;
  }
  if (bad == BadKind::none || plan.style.bad == BadValues::stop) return out;
  return write_bad(plan, field, bytes, start);
}

}  // namespace zel
