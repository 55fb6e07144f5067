#include "convert/conversion.h"

#include <algorithm>
#include <cstring>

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

[[noreturn]] void stop_at(const WrittenField& field, std::size_t index, std::string_view record,
                          std::uint64_t number, BadKind kind) {
  throw BadValueStop{number, index, kind, std::string(field_bytes(field, record))};
}

// The row goes straight into the output buffer, which has room for the longest it can be; a
// bad value under the stop style leaves the buffer as it was, so what is written ends with a
// whole row.
void write_row_in_place(const RowPlan& plan, std::string_view record, std::uint64_t number,
                        OutputStream& output, ConversionSummary& summary) {
  char* const start = output_space(output, plan.row_bound);
  char* out = start;
  for (std::size_t k = 0; k < plan.fields.size(); ++k) {
    const WrittenField& field = plan.fields[k];
    if (k > 0) *out++ = plan.style.delimiter;
    BadKind bad = BadKind::none;
    out = write_field(plan, field, field_bytes(field, record), out, bad);
    if (bad != BadKind::none) {
      if (plan.style.bad == BadValues::stop) stop_at(field, k, record, number, bad);
      count_bad_value(summary, summary.bad_by_field[k], number);
    }
  }
  std::memcpy(out, plan.style.line_end.data(), plan.style.line_end.size());
  out += plan.style.line_end.size();
  keep_output(output, static_cast<std::size_t>(out - start));
}

// A row that may not fit the output buffer goes out field by field through scratch; under the
// stop style every field is read first, so no part of a row with a bad value is written.
void write_row_in_pieces(const RowPlan& plan, std::string_view record, std::uint64_t number,
                         OutputStream& output, ConversionSummary& summary,
                         std::vector<char>& scratch) {
  if (plan.style.bad == BadValues::stop) {
    for (std::size_t k = 0; k < plan.fields.size(); ++k) {
      BadKind bad = BadKind::none;
      (void)write_field(plan, plan.fields[k], field_bytes(plan.fields[k], record), scratch.data(),
                        bad);
      if (bad != BadKind::none) stop_at(plan.fields[k], k, record, number, bad);
    }
  }
  for (std::size_t k = 0; k < plan.fields.size(); ++k) {
    const WrittenField& field = plan.fields[k];
    if (k > 0) append_output(output, std::string_view(&plan.style.delimiter, 1));
    BadKind bad = BadKind::none;
    const char* end = write_field(plan, field, field_bytes(field, record), scratch.data(), bad);
    if (bad != BadKind::none) count_bad_value(summary, summary.bad_by_field[k], number);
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
    BadKind ignored = BadKind::none;
    names.style.quoting = always ? Quoting::all : Quoting::needed;
    const char* end = write_field(names, as_text, name, room.data(), ignored);
    append_all_output(output,
                      std::string_view(room.data(), static_cast<std::size_t>(end - room.data())));
  }
  append_output(output, plan.style.line_end);
}

void convert_records(const RowPlan& plan, std::size_t extent, RecordInput& input,
                     OutputStream& output, ConversionSummary& summary, std::vector<char>& scratch) {
  summary.bad_by_field.assign(plan.fields.size(), FieldTally{});
  const bool in_place = plan.row_bound <= output.block_size;
  if (!in_place) scratch.resize(plan.field_bound);
  for (;;) {
    const RecordRead read = read_record(input);
    if (read.status == RecordStatus::end) break;
    if (read.status == RecordStatus::too_long) throw RecordTooLong{input.records};
    if (read.status == RecordStatus::read_failed) throw DataReadFailed{};
    ++summary.records;
    count_length(summary, read.text.size(), extent);
    if (in_place) {
      write_row_in_place(plan, read.text, input.records, output, summary);
    } else {
      write_row_in_pieces(plan, read.text, input.records, output, summary, scratch);
    }
    if (output.to_terminal) flush_output(output);
  }
}

}  // namespace zel
