#include "convert/conversion.h"

#include <algorithm>
#include <cstring>

#include "convert/record_columns.h"
#include "platform/compiler.h"

namespace zel {

namespace {

void count_bad_value(ConversionSummary& summary, FieldTally& tally, std::uint64_t record) {
  if (tally.count < tally.first_records.size()) tally.first_records[tally.count] = record;
  ++tally.count;
  ++summary.bad_values;
}

void count_length(ConversionSummary& summary, std::size_t length, std::size_t extent) {
  if (length < extent) ++summary.short_records;
  if (length > extent) ++summary.long_records;
}

[[noreturn]] void stop_at(std::string_view bytes, std::size_t index, std::uint64_t number,
                          BadKind kind) {
  throw BadValueStop{number, index, kind, std::string(bytes)};
}

// Most records are their own text: their stored bytes are then the text's.
template <typename Columns>
ZEL_ALWAYS_INLINE BadKind write_one(const RowPlan& plan, const WrittenField& field,
                                    const FramedRecord& record, const Columns& columns,
                                    char*& out) {
  BadKind bad = BadKind::none;
  const std::string_view bytes = columns.field(field, record.text);
  const std::string_view stored =
      plan.ebcdic == nullptr ? bytes : columns.field(field, record.stored);
  out = write_field(plan, field, bytes, stored, out, bad);
  return bad;
}

// The row goes straight into the output buffer, which has room for the longest it can be; a
// bad value under the stop style leaves the buffer as it was, so what is written ends with a
// whole row.
template <typename Columns>
void write_row_in_place(const RowPlan& plan, const FramedRecord& record, const Columns& columns,
                        std::uint64_t number, OutputStream& output, ConversionSummary& summary) {
  char* const start = output_space(output, plan.row_bound);
  char* out = start;
  for (std::size_t k = 0; k < plan.fields.size(); ++k) {
    const WrittenField& field = plan.fields[k];
    if (k > 0) *out++ = plan.style.delimiter;
    const BadKind bad = write_one(plan, field, record, columns, out);
    if (bad != BadKind::none) {
      if (plan.style.bad == BadValues::stop) {
        stop_at(columns.field(field, record.text), k, number, bad);
      }
      count_bad_value(summary, summary.bad_by_field[k], number);
    }
  }
  std::memcpy(out, plan.style.line_end.data(), plan.style.line_end.size());
  out += plan.style.line_end.size();
  keep_output(output, static_cast<std::size_t>(out - start));
}

// A row that may not fit the output buffer goes out field by field through scratch; under the
// stop style every field is read first, so no part of a row with a bad value is written.
template <typename Columns>
void write_row_in_pieces(const RowPlan& plan, const FramedRecord& record, const Columns& columns,
                         std::uint64_t number, OutputStream& output, ConversionSummary& summary,
                         std::vector<char>& scratch) {
  if (plan.style.bad == BadValues::stop) {
    for (std::size_t k = 0; k < plan.fields.size(); ++k) {
      char* out = scratch.data();
      const BadKind bad = write_one(plan, plan.fields[k], record, columns, out);
      if (bad != BadKind::none) {
        stop_at(columns.field(plan.fields[k], record.text), k, number, bad);
      }
    }
  }
  for (std::size_t k = 0; k < plan.fields.size(); ++k) {
    if (k > 0) append_output(output, std::string_view(&plan.style.delimiter, 1));
    char* end = scratch.data();
    if (write_one(plan, plan.fields[k], record, columns, end) != BadKind::none) {
      count_bad_value(summary, summary.bad_by_field[k], number);
    }
    append_all_output(
        output, std::string_view(scratch.data(), static_cast<std::size_t>(end - scratch.data())));
  }
  append_output(output, plan.style.line_end);
}

template <typename Columns>
void write_row(const RowPlan& plan, const FramedRecord& record, const Columns& columns,
               std::uint64_t number, OutputStream& output, ConversionSummary& summary,
               ConversionRoom& room) {
  if (room.scratch.empty()) {
    write_row_in_place(plan, record, columns, number, output, summary);
  } else {
    write_row_in_pieces(plan, record, columns, number, output, summary, room.scratch);
  }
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
    BadKind ignored = BadKind::none;
    names.style.quoting = always ? Quoting::all : Quoting::needed;
    const char* end = write_field(names, as_text, name, room.data(), ignored);
    append_all_output(output,
                      std::string_view(room.data(), static_cast<std::size_t>(end - room.data())));
  }
  append_output(output, plan.style.line_end);
}

std::optional<FramedRecord> next_record(const RowPlan& plan, const RecordSource& source,
                                        ConversionRoom& room) {
  RecordInput& input = *source.input;
  const RecordRead read = read_framed_record(input, source.framing, source.record_length);
  switch (read.status) {
    case RecordStatus::record:
      break;
    case RecordStatus::end:
      return std::nullopt;
    case RecordStatus::too_long:
      throw RecordTooLong{input.records};
    case RecordStatus::read_failed:
      throw DataReadFailed{};
    case RecordStatus::partial:
      throw RecordCut{input.offset, false};
    case RecordStatus::bad_descriptor:
      throw RecordCut{input.offset, true};
  }
  // Only a record of more bytes than the limit can have more characters.
  if (plan.character_columns && read.text.size() > longest_record &&
      count_characters(read.text) > longest_record) {
    throw RecordTooLong{input.records};
  }
  if (plan.ebcdic == nullptr) return FramedRecord{read.text, read.text};
  if (room.translated.size() < read.text.size()) room.translated.resize(input.longest);
  for (std::size_t k = 0; k < read.text.size(); ++k) {
    room.translated[k] =
        static_cast<char>((*plan.ebcdic)[static_cast<unsigned char>(read.text[k])]);
  }
  return FramedRecord{std::string_view(room.translated.data(), read.text.size()), read.text};
}

void convert_records(const RowPlan& plan, std::size_t extent, const RecordSource& source,
                     OutputStream& output, ConversionSummary& summary, ConversionRoom& room) {
  summary.bad_by_field.assign(plan.fields.size(), FieldTally{});
  room.scratch.clear();
  if (plan.row_bound > output.block_size) room.scratch.resize(plan.field_bound);
  if (plan.character_columns) room.column_starts.resize(extent + 1);
  while (const std::optional<FramedRecord> record = next_record(plan, source, room)) {
    const std::uint64_t number = source.input->records;
    ++summary.records;
    // A record whose columns the layout reads are all ASCII is its own columns, and so is its
    // length: any byte past them is a column past them too.
    const std::string_view read = record->text.substr(0, extent);
    if (plan.character_columns && has_upper_byte(read)) {
      const CharacterColumns columns = map_columns(record->text, room.column_starts);
      count_length(summary, columns_read(columns, record->text), extent);
      write_row(plan, *record, columns, number, output, summary, room);
    } else {
      count_length(summary, record->text.size(), extent);
      write_row(plan, *record, ByteColumns{}, number, output, summary, room);
    }
    if (output.to_terminal) flush_output(output);
  }
}

}  // namespace zel
