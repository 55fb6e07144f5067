#include "convert/field_writer.h"

#include "platform/compiler.h"
#include "text/ascii.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>

#include "convert/calendar.h"
#include "convert/date_time_writer.h"
#include "convert/number_value.h"
#include "convert/stored_number.h"
#include "convert/usual_fields.h"
#include "text/byte_words.h"

namespace zel::layout {

namespace {

constexpr char quote = '"';
constexpr char blank = ' ';

// The written bytes of a field at start, quoted.
char* write_quoted(char* start, std::size_t written) {
  std::memmove(start + 1, start, written);
  start[0] = quote;
  start[written + 1] = quote;
  return start + written + 2;
}

// Writes text decoded to UTF-8, its quotes doubled, and quoted where CSV needs it or always is
// set. Bytes the encoding does not define stop it unless pass_invalid is set, which writes them
// as they stand; so does a NUL, which pass_invalid leaves out.
char* write_text(const RowPlan& plan, std::string_view text, bool always, bool pass_invalid,
                 char* out, BadKind& bad) {
  char* const start = out;
  bool needs_quotes = always;
  const std::size_t size = text.size();
  std::size_t k = 0;
  // Whole words of plain bytes are copied as they are; from the first word with a byte that
  // asks for more, the bytes go one by one.
  const auto plain = [&plan](std::uint64_t word) { return is_plain_word(plan, word); };
  for (; k + word_bytes <= size; k += word_bytes) {
    const std::uint64_t word = word_at(text.data() + k);
    if (!plain(word)) break;
    std::memcpy(out, &word, word_bytes);
    out += word_bytes;
  }
  // The last bytes, fewer than a word, as the word that ends where the text does (it overlaps
  // bytes already copied as they are, so it is copied to where they went), or as a word of the
  // text's bytes repeated.
  if (k < size && k + word_bytes > size) {
    if (size >= word_bytes) {
      const std::uint64_t word = word_at(text.data() + size - word_bytes);
      if (plain(word)) {
        std::memcpy(start + size - word_bytes, &word, word_bytes);
        return needs_quotes ? write_quoted(start, size) : start + size;
      }
    } else if (plain(plain_detail::word_of(text.data(), size))) {
      plain_detail::copy_plain(out, text.data(), size);
      return needs_quotes ? write_quoted(start, size) : start + size;
    }
  }
  while (k < size) {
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
    } else if (kind == nul_byte) {
      if (!pass_invalid) {
        bad = BadKind::holds_nul;
        return start;
      }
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
  return write_quoted(start, static_cast<std::size_t>(out - start));
}

constexpr unsigned first_high_surrogate = 0xD800;
constexpr unsigned first_low_surrogate = 0xDC00;
constexpr unsigned past_low_surrogates = 0xE000;
constexpr unsigned utf16_blank = 0x0020;

constexpr unsigned bits_per_byte = 8;
constexpr unsigned first_supplementary = 0x10000;
constexpr unsigned surrogate_bits = 10;

unsigned utf16_unit(std::string_view bytes, std::size_t at) {
  return (static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << bits_per_byte) |
         static_cast<unsigned char>(bytes[at + 1]);
}

// NOLINTBEGIN(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers): the lead and
// continuation bits and the bounds of UTF-8's sequences read best as its definition gives them.
char* append_utf8(unsigned code_point, char* out) {
  if (code_point < 0x80) {
    *out++ = static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code_point >> 6));
    *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (code_point >> 12));
    *out++ = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (code_point >> 18));
    *out++ = static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return out;
}
// NOLINTEND(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers)

// UTF-16 big-endian text as UTF-8, its blanks trimmed unless kept and its quotes doubled,
// quoted where CSV needs it or always is set. A lone surrogate or a byte short of a whole
// character is not text.
char* write_national(const RowPlan& plan, std::string_view bytes, bool always, char* out,
                     BadKind& bad) {
  char* const start = out;
  if (bytes.size() % 2 != 0) {
    bad = BadKind::not_in_encoding;
    return start;
  }
  std::size_t begin = 0;
  std::size_t end = bytes.size();
  if (!plan.style.keep_blanks) {
    while (begin < end && utf16_unit(bytes, begin) == utf16_blank) begin += 2;
    while (end > begin && utf16_unit(bytes, end - 2) == utf16_blank) end -= 2;
  }
  bool needs_quotes =
      always ||
      (plan.style.keep_blanks && end > begin &&
       (utf16_unit(bytes, begin) == utf16_blank || utf16_unit(bytes, end - 2) == utf16_blank));
  for (std::size_t at = begin; at < end; at += 2) {
    unsigned code_point = utf16_unit(bytes, at);
    if (code_point >= first_high_surrogate && code_point < past_low_surrogates) {
      const bool paired = code_point < first_low_surrogate && at + 4 <= end &&
                          utf16_unit(bytes, at + 2) >= first_low_surrogate &&
                          utf16_unit(bytes, at + 2) < past_low_surrogates;
      if (!paired) {
        bad = BadKind::not_in_encoding;
        return start;
      }
      at += 2;
      code_point = first_supplementary + ((code_point - first_high_surrogate) << surrogate_bits) +
                   (utf16_unit(bytes, at) - first_low_surrogate);
    }
    if (code_point < first_upper_byte && plan.byte_class[code_point] == csv_byte) {
      needs_quotes = true;
      if (code_point == static_cast<unsigned>(quote)) *out++ = quote;
    }
    out = append_utf8(code_point, out);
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

// All zeros, with the format's literals between them or not: a date not given.
bool is_zero_date(std::string_view text, const DateFormat& format) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    const bool literal =
        k < format.pattern.size() && text[k] == format.pattern[k] && !is_digit(text[k]);
    if (text[k] != '0' && !literal) return false;
  }
  return true;
}

// A date in its format, as ISO 8601.
ZEL_ALWAYS_INLINE char* write_date(const RowPlan& plan, std::string_view text,
                                   const DateFormat& format, const DateWords* words, char* out,
                                   BadKind& bad) {
  if (text.size() != format.pattern.size()) {
    if (text.empty() || is_zero_date(text, format)) return write_empty(plan, out);
    bad = BadKind::not_a_date;
    return out;
  }
  const bool fits = words != nullptr && fits_date_words(text, *words);
  for (std::size_t k = 0; !fits && k < text.size(); ++k) {
    const char place = format.pattern[k];
    const bool digit_place = place == 'Y' || place == 'M' || place == 'D';
    if (digit_place ? !is_digit(text[k]) : text[k] != place) {
      if (is_zero_date(text, format)) return write_empty(plan, out);
      bad = BadKind::not_a_date;
      return out;
    }
  }
  if (char* const end = write_fitting_date(plan, text, format, out)) return end;
  if (is_zero_date(text, format)) return write_empty(plan, out);
  bad = BadKind::impossible_date;
  return out;
}

// The characters of a number field, whatever its storage: empty where it is all blanks or the
// record ends before it, nothing where its bytes are not a number.
std::optional<std::string_view> number_text(const RowPlan& plan, const WrittenField& field,
                                            std::string_view bytes, std::span<char> room,
                                            std::string_view stored) {
  switch (field.storage) {
    case NumberStorage::display:
      return without_blanks(bytes);
    case NumberStorage::overpunch: {
      const std::string_view digits = without_blanks(bytes);
      if (digits.empty()) return digits;
      if (plan.ebcdic == nullptr) return zoned_as_text(digits, field.sign_place, room);
      // The text and the stored bytes are the same length, byte for byte.
      const auto first = static_cast<std::size_t>(digits.data() - bytes.data());
      return ebcdic_zoned_as_text(stored.substr(first, digits.size()), field.sign_place, room);
    }
    case NumberStorage::packed:
    case NumberStorage::binary:
    case NumberStorage::little_endian_binary:
    case NumberStorage::hex_float:
    case NumberStorage::ieee_float:
      if (stored.empty()) return stored;
      if (stored.size() < field.length) return std::nullopt;  // cut by the record's end
      switch (field.storage) {
        case NumberStorage::packed:
          return packed_as_text(stored, room);
        case NumberStorage::hex_float:
          return float_as_text(stored, FloatFormat::hexadecimal, room);
        case NumberStorage::ieee_float:
          return float_as_text(stored, FloatFormat::ieee, room);
        default:
          return binary_as_text(stored, field.is_signed, room,
                                field.storage == NumberStorage::little_endian_binary);
      }
  }
  return std::nullopt;
}

// A value that did not read, as the style says: empty, or its bytes as they stand, without the
// blanks that pad it unless they are kept.
char* write_bad(const RowPlan& plan, const WrittenField& field, std::string_view bytes, char* out) {
  if (plan.style.bad == BadValues::empty) return write_empty(plan, out);
  if (field.type != FieldType::raw && !plan.style.keep_blanks) bytes = without_blanks(bytes);
  BadKind ignored = BadKind::none;
  const bool always = plan.style.quoting == Quoting::all ||
                      (plan.style.quoting == Quoting::text &&
                       (field.type == FieldType::text || field.type == FieldType::raw));
  const bool kept_blanks = plan.style.keep_blanks && field.type == FieldType::text &&
                           !bytes.empty() && (bytes.front() == blank || bytes.back() == blank);
  return write_text(plan, bytes, always || kept_blanks, true, out, ignored);
}

ZEL_ALWAYS_INLINE char* write_text_field(const RowPlan& plan, std::string_view bytes, char* out,
                                         BadKind& bad) {
  const std::string_view text = plan.style.keep_blanks ? bytes : without_blanks(bytes);
  const bool kept_blanks =
      plan.style.keep_blanks && !text.empty() && (text.front() == blank || text.back() == blank);
  return write_text(plan, text, plan.style.quoting != Quoting::needed || kept_blanks, false, out,
                    bad);
}

char* write_number_field(const RowPlan& plan, const WrittenField& field, std::string_view bytes,
                         std::string_view stored, char* out, BadKind& bad) {
  std::array<char, stored_number_room> room;
  const std::optional<std::string_view> text = number_text(plan, field, bytes, room, stored);
  if (text && text->empty()) return write_empty(plan, out);
  char* const start = out;
  const bool quoted = plan.style.quoting == Quoting::all;
  if (quoted) *out++ = quote;
  char* end = nullptr;
  // Stored integers come as a sign and digits alone; a floating-point value has its point.
  const bool signed_digits = field.storage != NumberStorage::display &&
                             field.storage != NumberStorage::hex_float &&
                             field.storage != NumberStorage::ieee_float;
  if (text && signed_digits) {
    end = write_signed_digits(*text, field.decimals, out);
  } else if (text) {
    end = write_number(*text, field.decimals, field.type == FieldType::decimal, out);
  }
  if (end == nullptr) {
    bad = BadKind::not_a_number;
    return start;
  }
  // A picture's P places after the digits stand for zeros the bytes do not hold.
  const bool zero = end - out == 1 && *out == '0';
  out = end;
  if (field.scale > 0 && !zero) out = std::fill_n(out, field.scale, '0');
  if (quoted) *out++ = quote;
  return out;
}

// The value without the blanks, NUL bytes and padding around it; blanks stay where they are
// kept.
std::string_view without_padding(std::string_view bytes, char pad, bool keep_blanks) {
  const auto padding = [&](char c) {
    return c == pad || c == '\0' || (c == blank && !keep_blanks);
  };
  std::size_t begin = 0;
  std::size_t end = bytes.size();
  // Zeros pad from the left only: a trailing zero is a digit of the value.
  while (end > begin && padding(bytes[end - 1]) && !(pad == '0' && bytes[end - 1] == '0')) --end;
  while (begin < end && padding(bytes[begin])) ++begin;
  return bytes.substr(begin, end - begin);
}

bool is_null(const RowPlan& plan, const WrittenField& field, std::string_view value) {
  const auto tokens = std::span(plan.null_tokens).subspan(field.nulls_at, field.null_count);
  return std::any_of(tokens.begin(), tokens.end(),
                     [&](const std::string& token) { return token == value; });
}

// A field with forms beyond its type: its padding and NUL bytes trimmed, a null token written
// empty, grouped digits or a decimal comma made plain, a date and time by its pattern.
char* write_formed(const RowPlan& plan, const WrittenField& field, std::string_view bytes,
                   std::string_view stored, char* out, BadKind& bad) {
  const bool stored_bytes =
      field.storage != NumberStorage::display && field.storage != NumberStorage::overpunch;
  if (field.type == FieldType::raw || stored_bytes) {
    if (is_null(plan, field, without_blanks(bytes))) return write_empty(plan, out);
    if (stored_bytes) return write_number_field(plan, field, bytes, stored, out, bad);
    return write_text(plan, bytes, plan.style.quoting != Quoting::needed, false, out, bad);
  }
  const bool keep_blanks = field.type == FieldType::text && plan.style.keep_blanks;
  const std::string_view value = without_padding(bytes, field.pad, keep_blanks);
  if (is_null(plan, field, keep_blanks ? without_blanks(value) : value)) {
    return write_empty(plan, out);
  }
  switch (field.type) {
    case FieldType::integer:
    case FieldType::decimal: {
      if (field.number_style == NumberStyle::plain || value.empty()) {
        return write_number_field(plan, field, value, stored, out, bad);
      }
      // The plain form is no longer than the value: it is built at the end of the field's room,
      // behind what the number is written as.
      char* const plain_room = out + field_size_bound(field.length, field.decimals) - value.size();
      const std::optional<std::string_view> plain =
          plain_number(value, field.number_style, plain_room);
      if (!plain) {
        bad = BadKind::not_a_number;
        return out;
      }
      return write_number_field(plan, field, *plain, stored, out, bad);
    }
    case FieldType::date:
    case FieldType::datetime:
    case FieldType::time: {
      if (field.type == FieldType::date && field.date->is_plain_date()) {
        return write_date(plan, value, *field.date, nullptr, out, bad);
      }
      const bool quoted = plan.style.quoting == Quoting::all;
      const std::optional<char*> end =
          write_date_time(value, *field.date, field.type, out + (quoted ? 1 : 0), bad);
      if (bad != BadKind::none) return out;
      if (!end) return write_empty(plan, out);
      if (!quoted) return *end;
      *out = quote;
      **end = quote;
      return *end + 1;
    }
    default:
      return write_text_field(plan, value, out, bad);
  }
}

bool holds_nul(std::string_view bytes) {
  return bytes.find('\0') != std::string_view::npos;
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
    case BadKind::holds_nul:
      return "holds a NUL byte";
    case BadKind::impossible_time:
      return "is not a time of day";
  }
  return "";
}

char* write_field(const RowPlan& plan, const WrittenField& field, std::string_view bytes,
                  std::string_view stored, char* out, BadKind& bad) {
  char* const start = out;
  switch (field.route) {
    case WriteRoute::text:
      out = write_text_field(plan, bytes, out, bad);
      break;
    case WriteRoute::raw:
      out = write_text(plan, bytes, plan.style.quoting != Quoting::needed, false, out, bad);
      break;
    case WriteRoute::integer:
    case WriteRoute::decimal:
      out = write_number_field(plan, field, bytes, stored, out, bad);
      break;
    case WriteRoute::national:
      out = write_national(plan, stored, plan.style.quoting != Quoting::needed, out, bad);
      break;
    case WriteRoute::date:
      out = write_date(
          plan, without_blanks(bytes), *field.date,
          field.date_words == no_date_words ? nullptr : &plan.date_words[field.date_words], out,
          bad);
      break;
    case WriteRoute::plain_integer:
    case WriteRoute::plain_decimal: {
      char* const end =
          field.route == WriteRoute::plain_integer
              ? write_usual_number<WriteRoute::plain_integer>(plan, field, bytes, out)
              : write_usual_number<WriteRoute::plain_decimal>(plan, field, bytes, out);
      out = end != nullptr ? end : write_number_field(plan, field, bytes, stored, out, bad);
      break;
    }
    case WriteRoute::packed:
      out = write_value_field<WriteRoute::packed>(plan, field, bytes, stored, out, bad);
      break;
    case WriteRoute::binary:
      out = write_value_field<WriteRoute::binary>(plan, field, bytes, stored, out, bad);
      break;
    case WriteRoute::zoned:
      out = write_value_field<WriteRoute::zoned>(plan, field, bytes, stored, out, bad);
      break;
    case WriteRoute::skip:
      break;
    case WriteRoute::formed:
      out = write_formed(plan, field, bytes, stored, out, bad);
      break;
  }
  if (bad == BadKind::none) return out;
  // NUL bytes around a value are padding, as blanks are: looked for only once a value fails.
  const bool trimmable =
      field.route != WriteRoute::formed && field.type != FieldType::raw &&
      (field.storage == NumberStorage::display || field.storage == NumberStorage::overpunch);
  if (trimmable && holds_nul(bytes)) {
    BadKind again = BadKind::none;
    char* const end = write_formed(plan, field, bytes, stored, start, again);
    if (again == BadKind::none) {
      bad = BadKind::none;
      return end;
    }
    bad = again;
  }
  if (plan.style.bad == BadValues::stop) return out;
  return write_bad(plan, field, bytes, start);
}

}  // namespace zel::layout
