// What the first records of a data file show, column by column, for a layout to be inferred
// from: the kinds of character each column holds, which kinds follow which from one column to
// the next, where every record changes between digits and letters, and where eight columns
// hold a date in every record. Gathered one record at a time, so memory grows with the longest
// record and not with the number of records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layout/layout.h"
#include "text/code_pages.h"

namespace zel::layout {

enum class CharKind : std::uint8_t { blank, digit, letter, sign, point, other };
inline constexpr std::size_t char_kind_count = 6;

using KindSet = std::uint8_t;  // one bit for each CharKind

constexpr KindSet kind_bit(CharKind kind) {
  return static_cast<KindSet>(1U << static_cast<unsigned>(kind));
}

// The dates looked for: eight digits with the year first or last.
inline constexpr std::array<std::string_view, 3> sampled_date_patterns = {"YYYYMMDD", "DDMMYYYY",
                                                                          "MMDDYYYY"};
inline constexpr std::size_t sampled_date_length = 8;
using DateSet = std::uint8_t;  // one bit for each of the sampled date patterns
inline constexpr DateSet every_date_pattern = (1U << sampled_date_patterns.size()) - 1;

struct ColumnFacts {
  KindSet kinds = 0;
  // follows[k]: the kinds this column holds in the records whose column before holds kind k.
  std::array<KindSet, char_kind_count> follows{};
  // Every record changes here, from the column before, from a digit to a letter or back.
  bool kind_changes_everywhere = true;
  // Some record holds a zero here that leads digits: no digit before it, a digit after it.
  bool zero_leads_digits = false;
  // The patterns by which the eight columns from here hold a date, or nothing (blanks or
  // zeros), in every record; and those by which one record at least holds a date.
  DateSet dates_everywhere = every_date_pattern;
  DateSet dates_held = 0;
};

struct SampleFacts {
  std::array<CharKind, byte_values> kind_of_byte{};  // for a single-byte encoding
  bool utf8 = true;
  std::array<DateFormat, sampled_date_patterns.size()> date_formats;
  std::uint64_t records = 0;
  std::vector<ColumnFacts> columns;  // to the end of the longest record
  std::vector<CharKind> record_kinds;
};

// Facts of no record yet, for records in the encoding; an EBCDIC record is given in its
// Latin-1 form.
SampleFacts start_sample(Encoding encoding);

void add_sample_record(SampleFacts& facts, std::string_view record);

// A UTF-8 record with one byte a character, for facts of its columns as characters: ASCII as it
// stands, any other character, or byte that is not UTF-8, a stand-in of its kind. In room.
std::string_view one_byte_a_character(std::string_view record, std::string& room);

}  // namespace zel::layout
