#include "convert/conversion.h"

#include <algorithm>
#include <cstring>

#include "platform/compiler.h"

namespace zel {

namespace {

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

[[noreturn]] void stop_at(const WrittenField& field, std::size_t index, std::string_view record,
                          std::uint64_t number, BadKind kind) {
  throw BadValueStop{number, index, kind, std::string(field_bytes(field, record))};
}

// Most records are their own text: their stored bytes are then the text's.
ZEL_ALWAYS_INLINE BadKind write_one(const RowPlan& plan, const WrittenField& field,
                                    const FramedRecord& record, char*& out) {
  BadKind bad = BadKind::none;
  const std::string_view bytes = field_bytes(field, record.text);
  const std::string_view stored =
      plan.ebcdic == nullptr ? bytes : field_bytes(field, record.stored);
  out = write_field(plan, field, bytes, stored, out, bad);
  return bad;
}

// The row goes straight into the output buffer, which has room for the longest it can be; a
// bad value under the stop style leaves the buffer as it was, so what is written ends with a
// whole row.
void write_row_in_place(const RowPlan& plan, const FramedRecord& record, std::uint64_t number,
                        OutputStream& output, ConversionSummary& summary) {
  char* const start = output_space(output, plan.row_bound);
  char* out = start;
  for (std::size_t k = 0; k < plan.fields.size(); ++k) {
    const WrittenField& field = plan.fields[k];
    if (k > 0) *out++ = plan.style.delimiter;
    const BadKind bad = write_one(plan, field, record, out);
    if (bad != BadKind::none) {
      if (plan.style.bad == BadValues::stop) stop_at(field, k, record.text, number, bad);
      count_bad_value(summary, summary.bad_by_field[k], number);
    }
  }
  std::memcpy(out, plan.style.line_end.data(), plan.style.line_end.size());
  out += plan.style.line_end.size();
  keep_output(output, static_cast<std::size_t>(out - start));
}

// A row that may not fit the output buffer goes out field by field through scratch; under the
// stop style every field is read first, so no part of a row with a bad value is written.
void write_row_in_pieces(const RowPlan& plan, const FramedRecord& record, std::uint64_t number,
                         OutputStream& output, ConversionSummary& summary,
                         std::vector<char>& scratch) {
  if (plan.style.bad == BadValues::stop) {
    for (std::size_t k = 0; k < plan.fields.size(); ++k) {
      char* out = scratch.data();
      const BadKind bad = write_one(plan, plan.fields[k], record, out);
      if (bad != BadKind::none) stop_at(plan.fields[k], k, record.text, number, bad);
    }
  }
  for (std::size_t k = 0; k < plan.fields.size(); ++k) {
    if (k > 0) append_output(output, std::string_view(&plan.style.delimiter, 1));
    char* end = scratch.data();
    if (write_one(plan, plan.fields[k], record, end) != BadKind::none) {
      count_bad_value(summary, summary.bad_by_field[k], number);
    }
    append_all_output(
        output, std::string_view(scratch.data(), static_cast<std::size_t>(end - scratch.data())));
  }
  append_output(output, plan.style.line_end);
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
  const bool in_place = plan.row_bound <= output.block_size;
  if (!in_place) room.scratch.resize(plan.field_bound);
  while (const std::optional<FramedRecord> record = next_record(plan, source, room)) {
    const std::uint64_t number = source.input->records;
    ++summary.records;
    count_length(summary, record->text.size(), extent, plan.open_end);
    if (in_place) {
      write_row_in_place(plan, *record, number, output, summary);
    } else {
      write_row_in_pieces(plan, *record, number, output, summary, room.scratch);
    }
    if (output.to_terminal) flush_output(output);
  }
}

}  // namespace zel
