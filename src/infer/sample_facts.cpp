/*
 * Gathers what sample records show about each column, without keeping the records. start_sample
 * sets up the byte kinds and date patterns, and add_sample_record then takes one record at a time:
 * it widens the facts if the record is longer, gives each byte a kind, and notes kinds,
 * neighbouring pairs, leading zeros and dates. Sets of what was seen only grow, while the facts
 * named "everywhere" are only cleared, so one record against them settles the matter. Columns are
 * bytes; one_byte_a_character rewrites a UTF-8 record first where they should be characters.
 */
#include "infer/sample_facts.h"

#include <string>
#include <utility>

#include "convert/calendar.h"
#include "layout/date_format.h"
#include "text/ascii.h"

namespace zel::layout {

namespace {

constexpr char blank = ' ';
constexpr unsigned continuation_bits = 6;
constexpr unsigned continuation_mask = 0x3F;
// Shifted right by the length of a sequence, this leaves the bits of the lead byte that belong to
// the code point: 0x1F for two bytes, 0x0F for three, 0x07 for four.
constexpr unsigned lead_payload_mask = 0x7F;

// Letters beyond ASCII that the code pages hold: Latin, Greek and Cyrillic, and the feminine
// and masculine ordinals and the micro sign, which Latin-1 counts as letters.
constexpr std::array<std::pair<char32_t, char32_t>, 7> letter_ranges = {{
    {0xAA, 0xAA},
    {0xB5, 0xB5},
    {0xBA, 0xBA},
    {0xC0, 0xD6},
    {0xD8, 0xF6},
    {0xF8, 0x24F},
    {0x370, 0x4FF},
}};

CharKind ascii_kind(char c) {
  if (c == blank) return CharKind::blank;
  if (is_digit(c)) return CharKind::digit;
  if (is_upper_letter(c) || is_lower_letter(c)) return CharKind::letter;
  if (c == '+' || c == '-') return CharKind::sign;
  if (c == '.') return CharKind::point;
  return CharKind::other;
}

// The code point of a valid UTF-8 sequence.
char32_t code_point_of(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return lead;
  char32_t point = lead & (lead_payload_mask >> sequence.size());
  // Each further byte adds its low six bits: for C3 A9 the lead gives 3, and 3 * 64 + 0x29 is
  // 0xE9.
  for (std::size_t k = 1; k < sequence.size(); ++k) {
    point = (point << continuation_bits) |
            (static_cast<unsigned char>(sequence[k]) & continuation_mask);
  }
  return point;
}

CharKind upper_kind(char32_t point) {
  // The ranges leave out 0xD7 and 0xF7, the multiplication and division signs, which so come out
  // as other.
  for (const auto& [low, high] : letter_ranges) {
    if (point >= low && point <= high) return CharKind::letter;
  }
  return CharKind::other;
}

// Writes by index, so kinds must be at least as long as the record; entries past its end are left
// as they were. All the bytes of a character get its kind, which keeps columns equal to bytes.
void classify_utf8(std::string_view record, std::vector<CharKind>& kinds) {
  for (std::size_t k = 0; k < record.size();) {
    if (static_cast<unsigned char>(record[k]) < first_upper_byte) {
      kinds[k] = ascii_kind(record[k]);
      ++k;
      continue;
    }
    const std::size_t length = utf8_sequence_length(record.substr(k));
    if (length == 0) {
      // Steps on by one byte, so that a valid character right after a bad byte is still
      // recognised.
      kinds[k++] = CharKind::other;
      continue;
    }
    const CharKind kind = upper_kind(code_point_of(record.substr(k, length)));
    for (std::size_t end = k + length; k < end; ++k) kinds[k] = kind;
  }
}

bool digits_meet_letters(CharKind before, CharKind here) {
  return (before == CharKind::digit && here == CharKind::letter) ||
         (before == CharKind::letter && here == CharKind::digit);
}

// Reads characters as digits without a test, so the caller must have made sure of them: "20230115"
// at 4 for 2 gives 1.
int number_at(std::string_view digits, std::size_t at, std::size_t count) {
  int number = 0;
  for (std::size_t k = at; k < at + count; ++k) number = number * 10 + (digits[k] - '0');
  return number;
}

bool holds_real_day(std::string_view digits, const DateFormat& format) {
  constexpr std::size_t two = 2;
  return is_real_day({number_at(digits, format.year_at, format.year_digits),
                      number_at(digits, format.month_at, two),
                      number_at(digits, format.day_at, two)});
}

// window: the columns of a date from one column on, cut where the record ends, which stands
// for blanks.
void check_dates(ColumnFacts& column, std::string_view window,
                 const std::array<DateFormat, sampled_date_patterns.size()>& formats) {
  // Blanks, or a record that ended before this column, speak neither for nor against a date.
  if (window.find_first_not_of(blank) == std::string_view::npos) return;
  // A window cut short or holding anything but digits rules out all the patterns for good.
  if (window.size() < sampled_date_length ||
      window.find_first_not_of("0123456789") != std::string_view::npos) {
    column.dates_everywhere = 0;
    return;
  }
  // Zeros stand for no date: they drop no pattern, but do not set dates_held either, so a column
  // of zeros alone is not taken for a date.
  if (window.find_first_not_of('0') == std::string_view::npos) return;
  // Patterns already ruled out are not tried again. "31122023" bears out the day first, but with
  // the year first its month would be 20, so that pattern is dropped.
  for (std::size_t k = 0; k < formats.size(); ++k) {
    const auto pattern = static_cast<DateSet>(1U << k);
    if ((column.dates_everywhere & pattern) == 0) continue;
    if (holds_real_day(window, formats[k])) {
      column.dates_held |= pattern;
    } else {
      column.dates_everywhere &= static_cast<DateSet>(~pattern);
    }
  }
}

// The records before held blanks in the new columns, having ended before them.
void widen(SampleFacts& facts, std::size_t width) {
  const std::size_t old_width = facts.columns.size();
  facts.columns.resize(width);
  // Before the first record there is nothing to fill in, and the new columns keep their starting
  // values.
  if (facts.records == 0) return;
  for (std::size_t c = old_width; c < width; ++c) {
    ColumnFacts& column = facts.columns[c];
    column.kinds = kind_bit(CharKind::blank);
    column.kind_changes_everywhere = false;
    // Both this column and the one before it are new, so the earlier records held a blank after a
    // blank.
    if (c > old_width) {
      column.follows[static_cast<std::size_t>(CharKind::blank)] = kind_bit(CharKind::blank);
      continue;
    }
    // The earlier records were all empty, and the first column has none before it.
    if (c == 0) continue;
    for (std::size_t k = 0; k < char_kind_count; ++k) {
      // Whatever kind the old last column held was followed by a blank in the first new one.
      if ((facts.columns[c - 1].kinds & (1U << k)) != 0) {
        column.follows[k] |= kind_bit(CharKind::blank);
      }
    }
  }
  // What a date that ran past their end held before it is not known.
  const std::size_t unknown_from =
      old_width >= sampled_date_length ? old_width - sampled_date_length + 1 : 0;
  // These are the columns whose eight-column window now reaches into the new ones and was not
  // checked for the earlier records. With an old width of 10 they start at 3, since a window from
  // 2 ends at 9, the old last column.
  for (std::size_t c = unknown_from; c < old_width; ++c) facts.columns[c].dates_everywhere = 0;
}

}  // namespace

SampleFacts start_sample(Encoding encoding) {
  SampleFacts facts;
  facts.utf8 = encoding == Encoding::utf8;
  const CodePageTable& table = code_page_table(encoding);
  for (std::size_t byte = 0; byte < byte_values; ++byte) {
    const Utf8Char& character = table[byte];
    const std::string_view sequence(character.bytes.data(), character.length);
    // Bytes below the upper half are taken as ASCII in all encodings; the table decides for the
    // rest, and a byte without a character there is other.
    if (byte < first_upper_byte) {
      facts.kind_of_byte[byte] = ascii_kind(static_cast<char>(byte));
    } else {
      facts.kind_of_byte[byte] =
          sequence.empty() ? CharKind::other : upper_kind(code_point_of(sequence));
    }
  }
  // Each listed pattern must parse, as the result is used without a look at the fault.
  for (std::size_t k = 0; k < sampled_date_patterns.size(); ++k) {
    std::string fault;
    facts.date_formats[k] = *parse_date_format(sampled_date_patterns[k], fault);
  }
  return facts;
}

void add_sample_record(SampleFacts& facts, std::string_view record) {
  // Must come before the count of records goes up at the end, because widen takes it as the number
  // of earlier records, whose blanks it fills in.
  if (record.size() > facts.columns.size()) widen(facts, record.size());
  const std::size_t width = facts.columns.size();
  std::vector<CharKind>& kinds = facts.record_kinds;
  // Columns past the end of a short record so count as blank, and nothing is left over from the
  // record before.
  kinds.assign(width, CharKind::blank);
  if (facts.utf8) {
    classify_utf8(record, kinds);
  } else {
    for (std::size_t k = 0; k < record.size(); ++k) {
      kinds[k] = facts.kind_of_byte[static_cast<unsigned char>(record[k])];
    }
  }
  for (std::size_t c = 0; c < width; ++c) {
    ColumnFacts& column = facts.columns[c];
    column.kinds |= kind_bit(kinds[c]);
    if (c == 0) {
      column.kind_changes_everywhere = false;
      continue;
    }
    column.follows[static_cast<std::size_t>(kinds[c - 1])] |= kind_bit(kinds[c]);
    // Once a record shows no change here the flag stays false, whatever later records hold.
    column.kind_changes_everywhere =
        column.kind_changes_everywhere && digits_meet_letters(kinds[c - 1], kinds[c]);
  }
  // Only a zero that starts a run of digits and has a digit after it counts: "007" marks its first
  // zero, while "1007", "0.5" and a lone "0" mark none. Writing c + 1 < size instead of c < size -
  // 1 keeps an empty record from wrapping.
  for (std::size_t c = 0; c + 1 < record.size(); ++c) {
    if (record[c] != '0' || kinds[c + 1] != CharKind::digit) continue;
    if (c == 0 || kinds[c - 1] != CharKind::digit) facts.columns[c].zero_leads_digits = true;
  }
  for (std::size_t c = 0; c + sampled_date_length <= width; ++c) {
    ColumnFacts& column = facts.columns[c];
    if (column.dates_everywhere == 0) continue;
    // The test comes first because substr throws for a start past the end of the record.
    const std::string_view window =
        c < record.size() ? record.substr(c, sampled_date_length) : std::string_view();
    check_dates(column, window, facts.date_formats);
  }
  ++facts.records;
}

// The result is a view into room, valid until room changes, so it must be used before the next
// call with the same room. The record must not itself be a view of room, which is cleared at the
// start.
std::string_view one_byte_a_character(std::string_view record, std::string& room) {
  constexpr char letter = 'a';
  constexpr char other = '~';
  room.clear();
  for (std::size_t k = 0; k < record.size();) {
    if (static_cast<unsigned char>(record[k]) < first_upper_byte) {
      room += record[k++];
      continue;
    }
    const std::size_t length = utf8_sequence_length(record.substr(k));
    const bool is_letter =
        length > 0 && upper_kind(code_point_of(record.substr(k, length))) == CharKind::letter;
    room += is_letter ? letter : other;
    k += length == 0 ? 1 : length;
  }
  return room;
}

}  // namespace zel::layout
