// Records already in memory, converted where they lie: no reader of the file frames them.
#pragma once

#include <cstdint>
#include <span>

#include "convert/conversion.h"

namespace zel::layout {

// The records of bytes in memory, whole lines of a file of line feeds or whole records of one
// length from offset on, but for the file's last ones: converted as the file's reader would
// read them, numbered from 1. lines is the count read, a stop's record among them.
struct RecordBytes {
  std::span<char> bytes;
  std::uint64_t offset = 0;
};
void convert_record_bytes(const RowPlan& plan, const RecordSource& source, RecordBytes records,
                          UnreadCheck& unread, OutputStream& output, ConversionSummary& summary,
                          ConversionRoom& room, std::uint64_t& lines);

}  // namespace zel::layout
