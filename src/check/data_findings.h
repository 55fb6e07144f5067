// What a record's bytes become in the lines zel writes from it, seen as a CSV reader will see
// them: a quote that ends a quoted field early, a separator that splits a field, bytes a
// reader may refuse, columns lost or made up, counters that no longer fit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "check/script_inspection.h"
#include "script/entry.h"

namespace zel::check {

// Those before first_note break a CSV reader; the rest are worth knowing.
enum class DataKind : std::uint8_t {
  quote_in_quoted_piece,
  separator_in_unquoted_piece,
  nul_byte,
  not_utf8,
  control_byte,
  utf8,
  padding_in_quoted_piece,
  short_record,
  long_record,
  number_past_7_digits,
};
inline constexpr std::size_t data_kind_count = 10;
inline constexpr DataKind first_note = DataKind::control_byte;

inline bool breaks_a_reader(DataKind kind) {
  return kind < first_note;
}

// The record columns a range entry places, from 1, clipped to the record as zel clips them.
struct RecordPiece {
  std::size_t entry = 0;  // from 1
  std::size_t first = 1;
  std::size_t last = 0;
  bool quoted = false;
  std::uint64_t needles = 0;  // in every byte, the one byte that matters most in this piece
};

// A counter entry, and the output line of the record it stands in, from 0.
struct CounterPiece {
  std::size_t entry = 0;  // from 1; 0: the script shows no such counter
  std::size_t line = 0;
};

inline constexpr std::size_t byte_values = 256;

// What the scan needs of a script, read once from its plan and entries.
struct DataRules {
  std::array<RecordPiece, script::entry_table_size> pieces;
  std::size_t piece_count = 0;
  std::size_t columns_read = 0;  // the last record column any piece reads
  std::size_t first_read = std::numeric_limits<std::size_t>::max();  // the first
  std::uint64_t pieces_needles = 0;  // the separator in every byte, or NUL without one
  std::size_t lines_per_record = 0;
  CounterPiece record_number;
  CounterPiece line_number;  // the one in the record's last line that shows it
  bool separator = false;
  char separator_character = ' ';
  // For each byte: which of the byte classes below it is in, for this script's separator.
  std::array<std::uint8_t, byte_values> byte_classes{};
};

DataRules data_rules(const ScriptInspection& inspection);

// Where a kind stands first in one record.
struct Spot {
  std::size_t entry = 0;   // from 1; 0 for a record's length
  std::size_t column = 0;  // of the record, from 1; 0 for a counter
};

// Only the spots of the kinds found hold anything: a record clears no more than the bits.
struct RecordFindings {
  std::array<Spot, data_kind_count> spots;
  std::uint16_t found = 0;  // one bit for each kind, by its number
  // Where the padding of a quoted piece begins is looked for only when wanted: a scan needs
  // it for the first three records that have it.
  bool padding_column_wanted = true;
};

inline bool has(const RecordFindings& findings, DataKind kind) {
  return (findings.found >> static_cast<unsigned>(kind) & 1u) != 0;
}

// The findings of the record of the given number (from 1), as zel reads it: cut at its first
// carriage return and at the record width.
void find_in_record(const DataRules& rules, std::uint64_t number, std::string_view record,
                    RecordFindings& findings);

// Every record's findings added up: how many records have each kind, and the first three.
inline constexpr std::size_t shown_records_per_kind = 3;
struct RecordSpot {
  std::uint64_t record = 0;
  Spot spot;
};
struct KindTally {
  std::uint64_t records = 0;
  std::array<RecordSpot, shown_records_per_kind> first;
};
struct DataTally {
  std::uint64_t records = 0;
  std::uint64_t breaking_records = 0;  // with at least one kind that breaks a reader
  std::array<KindTally, data_kind_count> kinds;
};

void add_findings(DataTally& tally, std::uint64_t number, const RecordFindings& findings);

}  // namespace zel::check
