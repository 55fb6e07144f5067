#include "check/data_findings.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "check/entry_words.h"
#include "text/byte_words.h"
#include "text/code_pages.h"

namespace zel::check {

namespace {

// Bits of DataRules::byte_classes.
constexpr std::uint8_t control_class = 1;  // C0 controls but NUL, and DEL
constexpr std::uint8_t nul_class = 2;
constexpr std::uint8_t high_class = 4;  // above 0x7F
constexpr std::uint8_t quote_class = 8;
constexpr std::uint8_t separator_class = 16;

constexpr unsigned breaking_kinds = (1u << static_cast<unsigned>(first_note)) - 1;
constexpr std::uint64_t largest_counter = 9'999'999;  // the most a 7-column counter shows
constexpr unsigned char first_plain = 0x20;
constexpr unsigned char delete_byte = 0x7f;

std::array<std::uint8_t, byte_values> classes_for(const DataRules& rules) {
  std::array<std::uint8_t, byte_values> classes{};
  for (std::size_t b = 0; b < classes.size(); ++b) {
    if (b == 0) {
      classes[b] = nul_class;
    } else if (b < first_plain || b == delete_byte) {
      classes[b] = control_class;
    } else if (b > delete_byte) {
      classes[b] = high_class;
    }
  }
  classes[static_cast<unsigned char>('"')] |= quote_class;
  if (rules.separator) {
    classes[static_cast<unsigned char>(rules.separator_character)] |= separator_class;
  }
  return classes;
}

void note(RecordFindings& findings, DataKind kind, std::size_t entry, std::size_t column) {
  if (has(findings, kind)) return;
  findings.spots[static_cast<std::size_t>(kind)] = {entry, column};
  findings.found = static_cast<std::uint16_t>(findings.found | 1u << static_cast<unsigned>(kind));
}

// The bytes of one piece that have a class, one by one; most pieces have none.
void find_in_piece_bytes(const DataRules& rules, const RecordPiece& piece, std::string_view bytes,
                         RecordFindings& findings) {
  for (std::size_t k = 0; k < bytes.size();) {
    const std::uint8_t classes = rules.byte_classes[static_cast<unsigned char>(bytes[k])];
    const std::size_t at = piece.first + k;
    std::size_t length = 1;
    if ((classes & quote_class) != 0 && piece.quoted) {
      note(findings, DataKind::quote_in_quoted_piece, piece.entry, at);
    }
    if ((classes & separator_class) != 0 && !piece.quoted) {
      note(findings, DataKind::separator_in_unquoted_piece, piece.entry, at);
    }
    if ((classes & nul_class) != 0) note(findings, DataKind::nul_byte, piece.entry, at);
    if ((classes & control_class) != 0) note(findings, DataKind::control_byte, piece.entry, at);
    if ((classes & high_class) != 0) {
      // A character the piece cuts in two is not valid UTF-8 in the output either.
      length = utf8_sequence_length(bytes.substr(k));
      note(findings, length > 1 ? DataKind::utf8 : DataKind::not_utf8, piece.entry, at);
      length = std::max<std::size_t>(length, 1);
    }
    k += length;
  }
}

// Two needles: the quote and the separator, or a piece's one twice.
struct Needles {
  std::uint64_t one = 0;
  std::uint64_t other = 0;
};

// Eight bytes at a time: nonzero where a byte may have a class, that is when one lies below the
// blank or from DEL on, or is the piece's needle. It may say so of a byte without a class,
// never the other way round; the byte by byte look decides.
std::uint64_t classes_may_be_in(std::uint64_t word, Needles needles) {
  // The lowest byte with a class is always seen: no byte below it carries or borrows. Below the
  // blank, less the blank wraps past 0x7F; DEL, plus one, reaches 0x80.
  const std::uint64_t plain_or_not =
      word | (word + every_byte_one) | (word - first_plain * every_byte_one);
  return (plain_or_not & every_byte_high) | any_zero_byte(word ^ needles.one) |
         any_zero_byte(word ^ needles.other);
}

// By words, as a look at each byte of every piece cannot keep up with zel. A piece shorter
// than a word is looked at with blanks after it; a longer one ends with a word that overlaps
// the one before.
bool may_have_a_class(std::string_view bytes, Needles needles) {
  if (bytes.size() < word_bytes) {
    std::array<char, word_bytes> padded;
    padded.fill(' ');
    std::memcpy(padded.data(), bytes.data(), bytes.size());
    return classes_may_be_in(word_at(padded.data()), needles) != 0;
  }
  std::uint64_t found =
      classes_may_be_in(word_at(bytes.data() + bytes.size() - word_bytes), needles);
  for (std::size_t k = 0; k + word_bytes <= bytes.size(); k += word_bytes) {
    found |= classes_may_be_in(word_at(bytes.data() + k), needles);
  }
  return found != 0;
}

// Where the blanks at the end of bytes begin, whole words of them passed at once.
std::size_t trailing_blanks_start(std::string_view bytes) {
  std::size_t end = bytes.size();
  while (end >= word_bytes && word_at(bytes.data() + end - word_bytes) == all_blanks)
    end -= word_bytes;
  while (end > 0 && bytes[end - 1] == ' ') --end;
  return end;
}

std::string_view columns_of(std::string_view record, std::size_t first, std::size_t last) {
  const std::size_t begin = std::min(first - 1, record.size());
  return record.substr(begin, std::min(last, record.size()) - begin);
}

void find_in_piece(const DataRules& rules, const RecordPiece& piece, std::string_view record,
                   bool bytes_may_have_a_class, RecordFindings& findings) {
  const std::string_view bytes = columns_of(record, piece.first, piece.last);
  if (bytes_may_have_a_class && may_have_a_class(bytes, {piece.needles, piece.needles})) {
    find_in_piece_bytes(rules, piece, bytes, findings);
  }
  if (!piece.quoted || has(findings, DataKind::padding_in_quoted_piece)) {
    return;
  }
  // Columns past the record's end are blanks too.
  if (bytes.size() < piece.last - piece.first + 1 || bytes.front() == ' ' || bytes.back() == ' ') {
    std::size_t first_blank = piece.first;
    if (findings.padding_column_wanted && !bytes.empty() && bytes.front() != ' ') {
      first_blank += trailing_blanks_start(bytes);
    }
    note(findings, DataKind::padding_in_quoted_piece, piece.entry, first_blank);
  }
}

}  // namespace

DataRules data_rules(const ScriptInspection& in) {
  DataRules rules;
  rules.separator = in.script.separator.given;
  rules.separator_character = in.script.separator.character;
  rules.byte_classes = classes_for(rules);
  rules.lines_per_record = in.plan.line_count;
  rules.columns_read = in.plan.columns_read;
  for (std::size_t i = 0; i < in.plan.piece_count; ++i) {
    const script::EntryPiece& placed = in.plan.pieces[i];
    // Past a stop, only the lines completed before it are written.
    if (placed.line >= in.plan.line_count) continue;
    const script::Entry& entry = in.script.entries[i];
    if (entry.kind == script::EntryKind::record_number && placed.length > 0 &&
        rules.record_number.entry == 0) {
      rules.record_number = {i + 1, placed.line};
    }
    if (entry.kind == script::EntryKind::line_number && placed.length > 0 &&
        (rules.line_number.entry == 0 || placed.line > rules.line_number.line)) {
      rules.line_number = {i + 1, placed.line};
    }
    if (!script::places_columns(entry)) continue;
    const std::int32_t first = *entry.first_column;
    const std::int32_t last = *entry.last_column;
    if (last < 1 || last < first) continue;
    const bool quoted = entry.kind == script::EntryKind::quoted_range;
    // A quote matters inside quotes, the separator outside them; NUL is looked for anyway.
    const char needle = quoted ? '"' : rules.separator ? rules.separator_character : '\0';
    rules.pieces[rules.piece_count++] = {i + 1, static_cast<std::size_t>(std::max(first, 1)),
                                         static_cast<std::size_t>(last), quoted,
                                         every_byte_one * static_cast<unsigned char>(needle)};
  }
  for (std::size_t p = 0; p < rules.piece_count; ++p) {
    rules.first_read = std::min(rules.first_read, rules.pieces[p].first);
  }
  rules.pieces_needles =
      rules.separator ? every_byte_one * static_cast<unsigned char>(rules.separator_character) : 0;
  return rules;
}

void find_in_record(const DataRules& rules, std::uint64_t number, std::string_view record,
                    RecordFindings& findings) {
  findings.found = 0;
  // Most records have nothing in any piece: one look at all the columns read says so.
  const bool any_class = may_have_a_class(columns_of(record, rules.first_read, rules.columns_read),
                                          {rules.pieces_needles, every_byte_one * '"'});
  for (std::size_t p = 0; p < rules.piece_count; ++p) {
    find_in_piece(rules, rules.pieces[p], record, any_class, findings);
  }
  if (record.size() < rules.columns_read) {
    note(findings, DataKind::short_record, 0, record.size() + 1);
  } else if (const std::size_t unread = record.find_first_not_of(' ', rules.columns_read);
             unread != std::string_view::npos) {
    note(findings, DataKind::long_record, 0, unread + 1);
  }
  if (rules.record_number.entry != 0 && number > largest_counter) {
    note(findings, DataKind::number_past_7_digits, rules.record_number.entry, 0);
  }
  if (rules.line_number.entry != 0 &&
      (number - 1) * rules.lines_per_record + rules.line_number.line + 1 > largest_counter) {
    note(findings, DataKind::number_past_7_digits, rules.line_number.entry, 0);
  }
}

void add_findings(DataTally& tally, std::uint64_t number, const RecordFindings& findings) {
  ++tally.records;
  if (findings.found == 0) return;
  for (unsigned kinds = findings.found; kinds != 0; kinds &= kinds - 1) {
    const auto k = static_cast<std::size_t>(std::countr_zero(kinds));
    KindTally& kind = tally.kinds[k];
    if (kind.records < shown_records_per_kind)
      kind.first[kind.records] = {number, findings.spots[k]};
    ++kind.records;
  }
  if ((findings.found & breaking_kinds) != 0) ++tally.breaking_records;
}

}  // namespace zel::check
