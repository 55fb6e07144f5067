// A data file through a row plan: a header row, then one CSV row per record, in the memory the
// caller hands over, whatever the number of records.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "convert/field_writer.h"
#include "convert/row_plan.h"
#include "io/record_input.h"
#include "io/standard_output.h"
#include "layout/layout.h"

namespace zel {

// Bad values of one field, counted where the style writes them rather than stop.
struct FieldTally {
  std::uint64_t count = 0;
  std::array<std::uint64_t, 3> first_records{};
};

struct ConversionSummary {
  std::uint64_t records = 0;
  std::uint64_t short_records = 0;  // ending before the layout's last column
  std::uint64_t long_records = 0;   // going on past it
  std::uint64_t bad_values = 0;
  std::vector<FieldTally> bad_by_field;  // by the plan's fields
};

// The ends of a conversion before the end of the data, thrown where they are met.
struct BadValueStop {
  std::uint64_t record = 0;
  std::size_t field = 0;  // in the plan
  BadKind kind = BadKind::none;
  std::string bytes;
};
struct RecordTooLong {
  std::uint64_t record = 0;
};
struct DataReadFailed {};
// The file ends within a record, or a descriptor word gives no length a record can have.
struct RecordCut {
  std::uint64_t offset = 0;  // where the record or its descriptor word starts
  bool bad_descriptor = false;
};

// How the records are read, and the room the conversion works in, sized once.
struct RecordSource {
  RecordInput* input = nullptr;
  RecordFraming framing = RecordFraming::lines;
  std::size_t record_length = 0;  // of fixed-length records
};
struct ConversionRoom {
  std::vector<char> scratch;                 // one field, where rows may not fit the output buffer
  std::vector<char> translated;              // an EBCDIC record's Latin-1 form
  std::vector<std::uint32_t> column_starts;  // a record's columns, where they are characters
};

// The most bytes a record may take: the limit counts columns, and a column of UTF-8 characters
// may take four.
std::size_t record_byte_bound(const RowPlan& plan);

// The next record, as source frames it (one of more than the longest record's columns is too
// long); where the plan reads EBCDIC, its Latin-1 form is put
// in room and returned as text, the record's own bytes as stored. Nothing at the end; throws
// at a record that cannot be read.
struct FramedRecord {
  std::string_view text;
  std::string_view stored;
};
std::optional<FramedRecord> next_record(const RowPlan& plan, const RecordSource& source,
                                        ConversionRoom& room);

// Appends bytes of any length, handing the buffer to the system as often as it fills.
void append_all_output(OutputStream& output, std::string_view bytes);

void write_header_row(const RowPlan& plan, const Layout& layout, OutputStream& output);

// Converts every record of the source, in the caller's room.
void convert_records(const RowPlan& plan, std::size_t extent, const RecordSource& source,
                     OutputStream& output, ConversionSummary& summary, ConversionRoom& room);

}  // namespace zel
