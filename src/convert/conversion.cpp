#include "convert/conversion.h"

#include <algorithm>
#include <cstring>

#include "convert/field_integer.h"
#include "convert/record_columns.h"
#include "convert/usual_fields.h"
#include "io/range_start.h"
#include "platform/compiler.h"
#include "text/byte_words.h"

namespace zel::layout {

namespace {

// A row of one empty field, quoted: written bare it would be an empty line, which readers take
// for no row.
constexpr std::string_view empty_field = "\"\"";

// Enough of a record too long to tell what its bytes look like.
constexpr std::size_t too_long_sample = 4096;

void count_bad_value(ConversionSummary& summary, FieldTally& tally, std::uint64_t record) {
  if (tally.count < tally.first_records.size()) tally.first_records[tally.count] = record;
  ++tally.count;
  ++summary.bad_values;
}

void count_length(ConversionSummary& summary, std::size_t length, std::size_t extent,
                  bool open_end) {
  if (length < extent) ++summary.short_records;
  if (length > extent && !open_end) ++summary.long_records;
}

[[noreturn]] void stop_at(std::string_view bytes, std::size_t index, std::uint64_t number,
                          BadKind kind) {
  throw BadValueStop{number, index, kind, std::string(bytes)};
}

// A field's bytes as text, for a message or a bad value written as it stands. An EBCDIC
// record's text may leave its packed and binary numbers out (ConversionRoom::text_of_numbers):
// theirs are made here from their stored bytes, which are few.
using NumberText = std::array<char, most_value_packed_bytes>;
template <typename Columns>
std::string_view field_text(const RowPlan& plan, const WrittenField& field,
                            const FramedRecord& record, const Columns& columns, NumberText& room) {
  const std::string_view text = columns.field(field, record.text);
  if (plan.ebcdic == nullptr ||
      (field.route != WriteRoute::packed && field.route != WriteRoute::binary)) {
    return text;
  }
  const std::string_view stored = columns.field(field, record.stored).substr(0, room.size());
  for (std::size_t k = 0; k < stored.size(); ++k) {
    room[k] = static_cast<char>((*plan.ebcdic)[static_cast<unsigned char>(stored[k])]);
  }
  return {room.data(), stored.size()};
}

// A stored number written from its bytes; what does not read as the style says goes to
// write_field, from the field's text.
template <WriteRoute route, typename Columns>
ZEL_ALWAYS_INLINE BadKind write_value(const RowPlan& plan, const WrittenField& field,
                                      const FramedRecord& record, const Columns& columns,
                                      std::string_view bytes, char*& out) {
  // Most records are their own text: their stored bytes are then the text's.
  const std::string_view stored =
      plan.ebcdic == nullptr ? bytes : columns.field(field, record.stored);
  BadKind bad = BadKind::none;
  char* const end = write_value_field<route>(plan, field, bytes, stored, out, bad);
  if (bad == BadKind::none) {
    out = end;
    return bad;
  }
  bad = BadKind::none;
  NumberText text;
  out = write_field(plan, field, field_text(plan, field, record, columns, text), stored, out, bad);
  return bad;
}

// The usual fields in their usual forms inline, the others through write_field.
template <typename Columns>
ZEL_ALWAYS_INLINE BadKind write_one(const RowPlan& plan, const WrittenField& field,
                                    const FramedRecord& record, const Columns& columns,
                                    char*& out) {
  const std::string_view bytes = columns.field(field, record.text);
  char* end = nullptr;
  switch (field.route) {
    case WriteRoute::text:
      end = write_usual_text(plan, bytes, out);
      break;
    case WriteRoute::plain_integer:
      end = write_usual_number<WriteRoute::plain_integer>(plan, field, bytes, out);
      break;
    case WriteRoute::plain_decimal:
      end = write_usual_number<WriteRoute::plain_decimal>(plan, field, bytes, out);
      break;
    case WriteRoute::date:
      end = write_usual_date(plan, field, bytes, out);
      break;
    case WriteRoute::packed:
      return write_value<WriteRoute::packed>(plan, field, record, columns, bytes, out);
    case WriteRoute::binary:
      return write_value<WriteRoute::binary>(plan, field, record, columns, bytes, out);
    case WriteRoute::zoned:
      return write_value<WriteRoute::zoned>(plan, field, record, columns, bytes, out);
    default:
      break;
  }
  if (end != nullptr) {
    out = end;
    return BadKind::none;
  }
  BadKind bad = BadKind::none;
  const std::string_view stored =
      plan.ebcdic == nullptr ? bytes : columns.field(field, record.stored);
  out = write_field(plan, field, bytes, stored, out, bad);
  return bad;
}

// The row goes straight into the output buffer, which has room for the longest it can be; a
// bad value under the stop style leaves the buffer as it was, so what is written ends with a
// whole row.
template <typename Columns>
void write_row_in_place(const RowPlan& plan, std::span<const WrittenField> fields,
                        const FramedRecord& record, const Columns& columns, std::uint64_t number,
                        OutputStream& output, ConversionSummary& summary) {
  char* const start = output_space(output, plan.row_bound);
  char* out = start;
  // A delimiter after every field, the last one's taken back: the row's room counts one a
  // field.
  const char delimiter = plan.style.delimiter;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const WrittenField& field = fields[k];
    const BadKind bad = write_one(plan, field, record, columns, out);
    *out++ = delimiter;
    if (bad != BadKind::none) {
      if (plan.style.bad == BadValues::stop) {
        NumberText text;
        stop_at(field_text(plan, field, record, columns, text), k, number, bad);
      }
      count_bad_value(summary, summary.bad_by_field[k], number);
    }
  }
  if (!fields.empty()) --out;
  if (out == start) out = std::copy(empty_field.begin(), empty_field.end(), out);
  // A byte or two, stored as two: the row's room counts both, and a call or a loop to copy them
  // costs more than the copy.
  std::memcpy(out, plan.line_end_bytes.data(), plan.line_end_bytes.size());
  out += plan.style.line_end.size();
  keep_output(output, static_cast<std::size_t>(out - start));
}

// Rows that may not fit the output buffer are rare: their two loops share one copy of the
// field writer, out of line, rather than each inlining the value routes again.
template <typename Columns>
ZEL_NEVER_INLINE BadKind write_one_apart(const RowPlan& plan, const WrittenField& field,
                                         const FramedRecord& record, const Columns& columns,
                                         char*& out) {
  return write_one(plan, field, record, columns, out);
}

// A row that may not fit the output buffer goes out field by field through scratch; under the
// stop style every field is read first, so no part of a row with a bad value is written.
template <typename Columns>
void write_row_in_pieces(const RowPlan& plan, std::span<const WrittenField> fields,
                         const FramedRecord& record, const Columns& columns, std::uint64_t number,
                         OutputStream& output, ConversionSummary& summary,
                         std::vector<char>& scratch) {
  if (plan.style.bad == BadValues::stop) {
    for (std::size_t k = 0; k < fields.size(); ++k) {
      char* out = scratch.data();
      const BadKind bad = write_one_apart(plan, fields[k], record, columns, out);
      if (bad != BadKind::none) {
        NumberText text;
        stop_at(field_text(plan, fields[k], record, columns, text), k, number, bad);
      }
    }
  }
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) append_output(output, std::string_view(&plan.style.delimiter, 1));
    char* end = scratch.data();
    if (write_one_apart(plan, fields[k], record, columns, end) != BadKind::none) {
      count_bad_value(summary, summary.bad_by_field[k], number);
    }
    if (end == scratch.data() && plan.fields.size() == 1) {
      end = std::copy(empty_field.begin(), empty_field.end(), end);
    }
    append_all_output(
        output, std::string_view(scratch.data(), static_cast<std::size_t>(end - scratch.data())));
  }
  append_output(output, plan.style.line_end);
}

// In place where the longest row fits the output buffer, else in pieces through the scratch.
template <typename Columns>
void write_row(const RowPlan& plan, std::span<const WrittenField> fields,
               const FramedRecord& record, const Columns& columns, std::uint64_t number,
               OutputStream& output, ConversionSummary& summary, ConversionRoom& room) {
  if (room.scratch.empty()) {
    write_row_in_place(plan, fields, record, columns, number, output, summary);
  } else {
    write_row_in_pieces(plan, fields, record, columns, number, output, summary, room.scratch);
  }
}

// The first byte is compared alone first: most lines are records.
bool is_skipped(const RecordSource& source, std::string_view text) {
  return is_among_first(*source.input, source.skipped_lines) ||
         (!source.comment.empty() && !text.empty() && text.front() == source.comment.front() &&
          text.starts_with(source.comment));
}

}  // namespace

void append_all_output(OutputStream& output, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t room = output.block_size - std::min(output.used, output.block_size);
    if (room == 0) {
      flush_output(output);
      continue;
    }
    const std::size_t piece = std::min(room, bytes.size());
    append_output(output, bytes.substr(0, piece));
    bytes.remove_prefix(piece);
  }
}

std::size_t record_byte_bound(const RowPlan& plan) {
  constexpr std::size_t most_bytes_of_a_character = 4;
  return plan.character_columns ? most_bytes_of_a_character * longest_record : longest_record;
}

void write_header_row(const RowPlan& plan, const Layout& layout, OutputStream& output) {
  // The names are UTF-8 whatever the data's encoding; quoted as text fields are.
  RowPlan names = plan;
  names.code_page = nullptr;
  const bool always = plan.style.quoting != Quoting::needed;
  std::vector<char> room;
  for (std::size_t k = 0; k < plan.fields.size(); ++k) {
    const std::string& name = layout.fields[plan.fields[k].layout_index].name;
    if (k > 0) append_output(output, std::string_view(&plan.style.delimiter, 1));
    room.resize(2 * name.size() + 2);
    WrittenField as_text;
    as_text.type = FieldType::raw;
    as_text.route = WriteRoute::raw;
    BadKind ignored = BadKind::none;
    names.style.quoting = always ? Quoting::all : Quoting::needed;
    const char* end = write_field(names, as_text, name, room.data(), ignored);
    if (end == room.data() && plan.fields.size() == 1) {
      end = std::copy(empty_field.begin(), empty_field.end(), room.data());
    }
    append_all_output(output,
                      std::string_view(room.data(), static_cast<std::size_t>(end - room.data())));
  }
  append_output(output, plan.style.line_end);
}

void begin_records(const RecordSource& source, ConversionRoom& room) {
  // Enough records to tell one form of word from another, and little to copy.
  constexpr std::size_t start_bytes = 4096;
  RecordInput& input = *source.input;
  input.trailer = source.trailer_bytes;
  const RecordStatus skipped = skip_bytes(input, source.header_bytes);
  if (skipped == RecordStatus::read_failed) throw DataReadFailed{};
  if (skipped == RecordStatus::partial) throw RecordCut{input.offset, CutAt::header, {}};
  // Lines before a range need only be counted, for the numbers of those in it; in a file that
  // can seek, not even read.
  if (source.range.first > input.offset) {
    RangeEntry entry = RangeEntry::read_on;
    if (input.can_seek && source.framing == RecordFraming::lines) {
      entry = enter_line_range(input, source.range.first, source.skipped_lines);
    } else if (input.can_seek && source.framing == RecordFraming::fixed_length) {
      entry = enter_fixed_range(input, source.range.first, source.record_length);
    }
    if (entry == RangeEntry::read_failed) throw DataReadFailed{};
    if (entry == RangeEntry::read_on && source.framing == RecordFraming::lines &&
        source.range.first > input.offset &&
        pass_lines_before(input, source.range.first) == RecordStatus::read_failed) {
      throw DataReadFailed{};
    }
  }
  if (source.framing != RecordFraming::descriptors) return;
  const std::optional<std::string_view> start = peek_bytes(input, start_bytes);
  if (!start) throw DataReadFailed{};
  room.start.assign(*start);
  room.start_is_whole = start->size() < start_bytes;
  std::vector<DescriptorForm> fitting = forms_that_frame(room.start, room.start_is_whole);
  if (!fitting.empty() &&
      std::find(fitting.begin(), fitting.end(), source.descriptor) == fitting.end()) {
    throw RecordCut{input.offset, CutAt::other_form, std::move(fitting)};
  }
  // Blocks are passed by their words; records without blocks are framed from the start, as a
  // seek and a read for each would cost more than reading them. Skipped records are told by
  // their numbers, which framing them gives, and a trailer's bytes could read as a block's word.
  if (input.can_seek && source.descriptor.blocked && source.skipped_lines == 0 &&
      source.trailer_bytes == 0 && source.range.first > input.offset &&
      enter_block_range(input, source.range.first, source.descriptor) == RangeEntry::read_failed) {
    throw DataReadFailed{};
  }
}

namespace {

constexpr unsigned bits_per_byte = 8;

// The bytes from begin to end in their Latin-1 form: eight a load and a store, the lookups
// between them in a register. Through locals: a store through char* might change the table,
// which the compiler would otherwise load again for every byte.
void translate(const std::array<unsigned char, byte_values>& latin1, const char* in, char* out,
               std::size_t begin, std::size_t end) {
  std::size_t k = begin;
  for (; k + word_bytes <= end; k += word_bytes) {
    const std::uint64_t word = word_at(in + k);
    std::uint64_t translated = 0;
    for (std::size_t b = 0; b < word_bytes; ++b) {
      const auto byte = static_cast<unsigned char>(word >> (b * bits_per_byte));
      translated |= std::uint64_t{latin1[byte]} << (b * bits_per_byte);
    }
    std::memcpy(out + k, &translated, word_bytes);
  }
  for (; k < end; ++k) out[k] = static_cast<char>(latin1[static_cast<unsigned char>(in[k])]);
}

// An EBCDIC record's bytes in their Latin-1 form, in room, which grows once to the longest a
// record can be; other records' as they are. Where the room says so, the bytes that only
// packed and binary numbers read are left as they were.
std::string_view as_text(const RowPlan& plan, std::string_view bytes, std::size_t longest,
                         ConversionRoom& room) {
  if (plan.ebcdic == nullptr) return bytes;
  if (room.translated.size() < bytes.size()) room.translated.resize(longest);
  const char* const in = bytes.data();
  char* const out = room.translated.data();
  std::size_t at = 0;
  if (!room.text_of_numbers) {
    for (const auto& [first, end] : plan.number_spans) {
      if (end > bytes.size()) break;
      translate(*plan.ebcdic, in, out, at, first);
      at = end;
    }
  }
  translate(*plan.ebcdic, in, out, at, bytes.size());
  return {out, bytes.size()};
}

// The length of the next measured record, read from its first bytes. Where none are left,
// a read of one byte tells the end of the records from a cut one.
std::size_t measured_length(const RowPlan& plan, const RecordSource& source, ConversionRoom& room) {
  RecordInput& input = *source.input;
  const std::optional<std::string_view> start = peek_bytes(input, source.record_length);
  if (!start) throw DataReadFailed{};
  if (start->empty()) return 1;
  const FramedRecord head{as_text(plan, *start, input.longest, room), *start, input.offset};
  const std::uint64_t number = input.records + 1;
  // A count or length that the file ends within belongs to a cut record.
  if (!source.length_field) {
    try {
      return place_fields(plan, source.record_length, head, number, room).extent;
    } catch (const CountOutOfRange& count) {
      if (count.bytes.size() < plan.tables[count.table].count.length) {
        throw RecordCut{input.offset, CutAt::record, {}};
      }
      throw;
    }
  }
  const WrittenField& field = *source.length_field;
  const std::string_view bytes = field_bytes(field, head.text);
  if (bytes.size() < field.length) throw RecordCut{input.offset, CutAt::record, {}};
  const std::optional<std::int64_t> value =
      field_integer(field, bytes, field_bytes(field, head.stored));
  const std::size_t least = field.first + field.length;
  const std::int64_t length = value ? *value + source.length_added : 0;
  if (!value || length < static_cast<std::int64_t>(least) ||
      static_cast<std::uint64_t>(length) > input.longest) {
    throw BadRecordLength{number, input.offset + field.first, std::string(bytes),
                          value ? std::optional<std::int64_t>(length) : std::nullopt, least};
  }
  return static_cast<std::size_t>(length);
}

}  // namespace

std::optional<FramedRecord> next_record(const RowPlan& plan, const RecordSource& source,
                                        ConversionRoom& room) {
  RecordInput& input = *source.input;
  std::uint64_t before = 0;  // where the record read last begins
  RecordRead read;
  do {
    before = input.offset;
    if (before >= source.range.end) return std::nullopt;
    const std::size_t length = source.framing == RecordFraming::measured
                                   ? measured_length(plan, source, room)
                                   : source.record_length;
    read = read_framed_record(input, source.framing, length, source.descriptor);
  } while (read.status == RecordStatus::record &&
           (before < source.range.first || is_skipped(source, read.text)));
  switch (read.status) {
    case RecordStatus::record:
      break;
    case RecordStatus::end:
      return std::nullopt;
    case RecordStatus::too_long:
      throw RecordTooLong{input.records, std::string(read.text.substr(0, too_long_sample))};
    case RecordStatus::read_failed:
      throw DataReadFailed{};
    case RecordStatus::partial:
      // A record cut by the end of the file is told by the range it begins in.
      if (before < source.range.first) return std::nullopt;
      // A word of another form may give a length past the end of the file.
      if (source.framing != RecordFraming::descriptors) {
        throw RecordCut{input.offset, CutAt::record, {}};
      }
      throw RecordCut{input.offset, CutAt::record,
                      forms_that_frame(room.start, room.start_is_whole)};
    case RecordStatus::bad_descriptor:
      throw RecordCut{input.offset, CutAt::descriptor,
                      forms_that_frame(room.start, room.start_is_whole)};
    case RecordStatus::bad_block_descriptor:
      throw RecordCut{input.offset, CutAt::block_descriptor,
                      forms_that_frame(room.start, room.start_is_whole)};
  }
  // Only a record of more bytes than the limit can have more characters.
  if (plan.character_columns && read.text.size() > longest_record &&
      count_characters(read.text) > longest_record) {
    // As the reader tells it: a record that ran to the end of the file shows its start. Records
    // in memory are all before its end: the last of them may still have a line end.
    const bool to_the_end = input.system_at_end && input.begin == input.end &&
                            input.buffer[input.end - 1] != input.line_end;
    throw RecordTooLong{input.records,
                        to_the_end ? std::string(read.text.substr(0, too_long_sample)) : ""};
  }
  // A line's bytes end before its line end, other records' where the offset stands.
  const std::uint64_t offset =
      source.framing == RecordFraming::lines ? before : input.offset - read.text.size();
  return FramedRecord{
      plan.ebcdic == nullptr ? read.text : as_text(plan, read.text, input.longest, room), read.text,
      offset};
}

PlacedFields place_fields(const RowPlan& plan, std::size_t extent, const FramedRecord& record,
                          std::uint64_t number, ConversionRoom& room) {
  if (plan.tables.empty()) return {plan.fields, extent};
  room.shifts.resize(plan.tables.size() + 1);
  room.counts.resize(plan.tables.size());
  room.placed.resize(plan.fields.size());
  std::size_t shift = 0;
  room.shifts[0] = 0;
  for (std::size_t t = 0; t < plan.tables.size(); ++t) {
    const PlannedTable& table = plan.tables[t];
    WrittenField count = table.count;
    count.first -= room.shifts[table.count_tables_before];
    const std::optional<std::int64_t> value =
        field_integer(count, field_bytes(count, record.text), field_bytes(count, record.stored));
    if (!value || *value < 0 || static_cast<std::uint64_t>(*value) < table.least ||
        static_cast<std::uint64_t>(*value) > table.most) {
      throw CountOutOfRange{number, record.offset + count.first, t,
                            std::string(field_bytes(count, record.text))};
    }
    room.counts[t] = static_cast<std::size_t>(*value);
    shift += (table.most - room.counts[t]) * table.entry_length;
    room.shifts[t + 1] = shift;
  }
  for (std::size_t k = 0; k < plan.fields.size(); ++k) {
    const TablePlace& place = plan.places[k];
    WrittenField& field = room.placed[k];
    field = plan.fields[k];
    field.first -= room.shifts[place.tables_before];
    if (place.table != in_no_table && place.entry >= room.counts[place.table]) field.length = 0;
  }
  return {room.placed, extent - shift};
}

void convert_record(const RowPlan& plan, std::size_t extent, const FramedRecord& record,
                    std::uint64_t number, OutputStream& output, ConversionSummary& summary,
                    ConversionRoom& room) {
  ++summary.records;
  const PlacedFields placed = plan.tables.empty()
                                  ? PlacedFields{plan.fields, extent}
                                  : place_fields(plan, extent, record, number, room);
  const bool in_place = plan.row_bound <= output.block_size;
  if (plan.character_columns && has_upper_byte(record.text.substr(0, placed.extent))) {
    if (room.column_starts.size() < placed.extent + 1) room.column_starts.resize(extent + 1);
    const CharacterColumns columns =
        map_columns(record.text, std::span(room.column_starts).first(placed.extent + 1));
    count_length(summary, columns_read(columns, record.text), placed.extent, plan.open_end);
    if (in_place) {
      write_row_in_place(plan, placed.fields, record, columns, number, output, summary);
    } else {
      write_row_in_pieces(plan, placed.fields, record, columns, number, output, summary,
                          room.scratch);
    }
  } else {
    count_length(summary, record.text.size(), placed.extent, plan.open_end);
    if (in_place && record.text.size() >= plan.reach) {
      write_row_in_place(plan, placed.fields, record, WholeColumns{}, number, output, summary);
    } else if (in_place) {
      write_row_in_place(plan, placed.fields, record, ByteColumns{}, number, output, summary);
    } else {
      write_row_in_pieces(plan, placed.fields, record, ByteColumns{}, number, output, summary,
                          room.scratch);
    }
  }
  if (output.to_terminal) flush_output(output);
}

namespace {

// A record's row and the check of its unread columns: the body of the loop over records, for
// one reader of them or for blocks of them framed ahead. extent and has_gaps are the check's,
// passed as values: the writes of the rows could otherwise change them for all the compiler
// knows.
ZEL_ALWAYS_INLINE void convert_with_check(const RowPlan& plan, UnreadCheck& unread,
                                          std::size_t extent, bool has_gaps,
                                          const FramedRecord& record, std::uint64_t number,
                                          OutputStream& output, ConversionSummary& summary,
                                          ConversionRoom& room) {
  ++summary.records;
  // Without variable tables every record's fields are the plan's: nothing to place.
  const PlacedFields placed = plan.tables.empty()
                                  ? PlacedFields{plan.fields, extent}
                                  : place_fields(plan, extent, record, number, room);
  // A record whose columns the layout reads are all ASCII is its own columns, and so is its
  // length: any byte past them is a column past them too.
  // Not substr: its check of the bounds is a call.
  if (plan.character_columns &&
      has_upper_byte({record.text.data(), std::min(record.text.size(), placed.extent)})) {
    const CharacterColumns columns =
        map_columns(record.text, std::span(room.column_starts).first(placed.extent + 1));
    count_length(summary, columns_read(columns, record.text), placed.extent, plan.open_end);
    write_row(plan, placed.fields, record, columns, number, output, summary, room);
    // The unread ranges are byte ranges of records that are their own columns: this one is
    // not, so it is left out of the check rather than noted wrongly.
  } else {
    count_length(summary, record.text.size(), placed.extent, plan.open_end);
    // Most records hold every field whole.
    if (record.text.size() >= plan.reach) {
      write_row(plan, placed.fields, record, WholeColumns{}, number, output, summary, room);
    } else {
      write_row(plan, placed.fields, record, ByteColumns{}, number, output, summary, room);
    }
    if (has_gaps || record.text.size() > extent) check_unread(unread, record.text, number);
  }
  if (output.to_terminal) flush_output(output);
}

}  // namespace

void prepare_conversion(const RowPlan& plan, const UnreadCheck& unread, const OutputStream& output,
                        ConversionSummary& summary, ConversionRoom& room) {
  summary.bad_by_field.assign(plan.fields.size(), FieldTally{});
  room.scratch.clear();
  if (plan.row_bound > output.block_size) room.scratch.resize(plan.field_bound);
  if (plan.character_columns) room.column_starts.resize(unread.extent + 1);
  // Nothing here reads a packed or binary number's bytes as text but for a bad value.
  room.text_of_numbers = false;
}

void convert_framed_record(const RowPlan& plan, UnreadCheck& unread, const FramedRecord& record,
                           std::uint64_t number, OutputStream& output, ConversionSummary& summary,
                           ConversionRoom& room) {
  convert_with_check(plan, unread, unread.extent, !unread.gaps.empty(), record, number, output,
                     summary, room);
}

void convert_records(const RowPlan& plan, UnreadCheck& unread, const RecordSource& source,
                     OutputStream& output, ConversionSummary& summary, ConversionRoom& room) {
  begin_records(source, room);
  prepare_conversion(plan, unread, output, summary, room);
  const std::size_t extent = unread.extent;
  const bool has_gaps = !unread.gaps.empty();
  while (const std::optional<FramedRecord> record = next_record(plan, source, room)) {
    convert_with_check(plan, unread, extent, has_gaps, *record, source.input->records, output,
                       summary, room);
  }
}

}  // namespace zel::layout
