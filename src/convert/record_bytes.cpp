/*
 * Converts records that already lie in memory by presenting their bytes as an input read to its
 * end, so the usual framing and conversion loop runs on them without a file handle.
 */
#include "convert/record_bytes.h"

namespace zel::layout {

void convert_record_bytes(const RowPlan& plan, const RecordSource& source, RecordBytes records,
                          UnreadCheck& unread, OutputStream& output, ConversionSummary& summary,
                          ConversionRoom& room, std::uint64_t& lines) {
  lines = 0;
  // No bytes may have nothing to point to.
  if (records.bytes.empty()) return;
  RecordInput input;
  attach_records(input, platform::no_handle, records.bytes, source.input->longest);
  input.end = records.bytes.size();
  input.system_at_end = true;
  input.offset = records.offset;
  input.line_end = '\n';
  RecordSource in_memory = source;
  in_memory.input = &input;
  // Cleared in the copy, or lines would be skipped again at the start of these bytes.
  in_memory.skipped_lines = 0;
  in_memory.range = FileRange{};
  try {
    while (const std::optional<FramedRecord> record = next_record(plan, in_memory, room)) {
      convert_framed_record(plan, unread, *record, input.records, output, summary, room);
    }
  } catch (...) {
    // A throw passes by the assignment after the loop.
    lines = input.records;
    throw;
  }
  lines = input.records;
}

}  // namespace zel::layout
