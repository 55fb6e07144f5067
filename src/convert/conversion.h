// A data file through a row plan: a header row, then one CSV row per record, in the memory the
// caller hands over, whatever the number of records.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "convert/field_writer.h"
#include "convert/row_plan.h"
#include "convert/unread_columns.h"
#include "io/record_input.h"
#include "io/standard_output.h"
#include "layout/layout.h"

namespace zel::layout {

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
  std::string start;  // its first bytes, where they are known, for what they look like
};
struct DataReadFailed {};
// The count of a variable table is no number, or one outside the table's entries.
// A record's length field gives no length the record can have.
struct BadRecordLength {
  std::uint64_t record = 0;
  std::uint64_t offset = 0;  // of the length field in the file
  std::string bytes;
  std::optional<std::int64_t> length;  // its value and what is added, where it is a number
  std::size_t least = 0;               // the field's end
};
struct CountOutOfRange {
  std::uint64_t record = 0;
  std::uint64_t offset = 0;  // of the count field in the file
  std::size_t table = 0;     // in the plan
  std::string bytes;         // of the count field, as read
};
// The file ends within a record or its header, a descriptor word gives no length a record or
// block can have, or the first records read with another form of word than the given one.
enum class CutAt { record, descriptor, block_descriptor, header, other_form };
struct RecordCut {
  std::uint64_t offset = 0;  // where the record or its descriptor word starts
  CutAt at = CutAt::record;
  // Where a descriptor word is wrong: the forms of word that read the start of the records.
  std::vector<DescriptorForm> fitting_forms;
};

// How the records are read, and the room the conversion works in, sized once.
struct RecordSource {
  RecordInput* input = nullptr;
  RecordFraming framing = RecordFraming::lines;
  std::size_t record_length = 0;  // of fixed-length records
  // Lines that are not records, though they are counted: the first ones, and those that begin
  // with the comment.
  std::uint64_t skipped_lines = 0;
  std::string_view comment;
  DescriptorForm descriptor;       // of described records
  std::uint64_t header_bytes = 0;  // before the first record
  std::size_t trailer_bytes = 0;   // after the last
  // Of measured records: the field that holds each record's length, less length_added; without
  // one, a record's length follows from the counts of its variable tables.
  std::optional<WrittenField> length_field;
  std::int64_t length_added = 0;
  // Only the records that begin in the range are returned. Where the input can seek, lines and
  // records of one length before it are not read (io/range_start.h); other records are framed
  // from the file's start, and lines are read from it where the file cannot seek.
  FileRange range;
};
struct ConversionRoom {
  std::vector<char> scratch;     // one field, where rows may not fit the output buffer
  std::vector<char> translated;  // an EBCDIC record's Latin-1 form
  // Whether that form holds the bytes that only packed and binary numbers read, which are no
  // text; for the record loop that writes the fields, they are made text only for a bad value.
  bool text_of_numbers = true;
  // The first bytes of described records, which tell the form of their words when the given
  // one is wrong.
  std::string start;
  bool start_is_whole = false;
  // Where the plan has variable tables: the fields as the record places them, and by table the
  // bytes the fields after it move nearer (those before the first at 0) and the count.
  std::vector<WrittenField> placed;
  std::vector<std::size_t> shifts;
  std::vector<std::size_t> counts;
  std::vector<std::uint32_t> column_starts;  // a record's columns, where they are characters
};

// Reads past the file's header, and keeps the start of described records in room; throws
// where the file ends first, and where the start reads with another form of descriptor word
// only, which the given form would read as other records. Before the first record.
void begin_records(const RecordSource& source, ConversionRoom& room);

// The most bytes a record may take: the limit counts columns, and a column of UTF-8 characters
// may take four.
std::size_t record_byte_bound(const RowPlan& plan);

// The next record, as source frames it (one of more than the longest record's columns is too
// long); where the plan reads EBCDIC, its Latin-1 form is put in room and returned as text, the
// record's own bytes as stored. Skipped lines are passed. Nothing at the end; throws at a record
// that cannot be read.
struct FramedRecord {
  std::string_view text;
  std::string_view stored;
  std::uint64_t offset = 0;  // of its first byte in the file
};
std::optional<FramedRecord> next_record(const RowPlan& plan, const RecordSource& source,
                                        ConversionRoom& room);

// The record's fields where its variable tables' counts put them, in room, and the end of the
// last column they read; throws at a count out of range. The plan's own fields where it has
// no variable tables.
struct PlacedFields {
  std::span<const WrittenField> fields;
  std::size_t extent = 0;
};
PlacedFields place_fields(const RowPlan& plan, std::size_t extent, const FramedRecord& record,
                          std::uint64_t number, ConversionRoom& room);

// Appends bytes of any length, handing the buffer to the system as often as it fills.
void append_all_output(OutputStream& output, std::string_view bytes);

void write_header_row(const RowPlan& plan, const Layout& layout, OutputStream& output);

// One record's row, as convert_records writes it: for a caller that picks the plan record by
// record. The summary's tallies are the plan's fields', and the room's scratch holds the
// plan's widest field.
void convert_record(const RowPlan& plan, std::size_t extent, const FramedRecord& record,
                    std::uint64_t number, OutputStream& output, ConversionSummary& summary,
                    ConversionRoom& room);

// For a caller that frames the records itself, in a room of its own: the summary's tallies
// and the room sized for the plan, then each record's row and the check of its unread
// columns, as convert_records converts and checks them.
void prepare_conversion(const RowPlan& plan, const UnreadCheck& unread, const OutputStream& output,
                        ConversionSummary& summary, ConversionRoom& room);
void convert_framed_record(const RowPlan& plan, UnreadCheck& unread, const FramedRecord& record,
                           std::uint64_t number, OutputStream& output, ConversionSummary& summary,
                           ConversionRoom& room);

// Converts every record of the source, in the caller's room, and checks the columns that no
// field reads.
void convert_records(const RowPlan& plan, UnreadCheck& unread, const RecordSource& source,
                     OutputStream& output, ConversionSummary& summary, ConversionRoom& room);

}  // namespace zel::layout
