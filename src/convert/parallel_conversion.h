// convert_records on several threads. A file on a disk whose records can be entered anywhere
// is cut into chunks that the threads read and convert themselves (convert/file_chunks.h).
// Otherwise this thread cuts the records into blocks (a pipe's read ahead as they stand,
// records that need framing framed one by one), workers convert blocks side by side, and the
// one that converts the next block in file order writes its rows.
// The output, the summary, the unread-column check and the early end thrown are those of one
// thread, and nothing of a record after a stop is written; memory is that of the blocks in
// flight, whatever the size of the file.
#pragma once

#include <cstddef>

#include "convert/conversion.h"

namespace zel::layout {

// Records put into one block before it is handed on, and the bytes of a file's chunk: enough
// to make the hand-over cheap against converting them, few enough to keep the blocks in flight
// small. Less than the reader's buffer: the bytes of a line longer than a block go back into it.
inline constexpr std::size_t parallel_block_bytes = 256 * 1024;

// The threads that convert, and the size of their blocks and chunks: other sizes are for the
// tests, which put records and stops at their edges. So is reading a file ahead as a pipe is
// read, into blocks rather than chunks.
struct ParallelWork {
  unsigned jobs = 2;
  std::size_t block_bytes = parallel_block_bytes;
  bool read_ahead = false;
};

void convert_records_in_parallel(const RowPlan& plan, UnreadCheck& unread,
                                 const RecordSource& source, OutputStream& output,
                                 ConversionSummary& summary, ConversionRoom& room,
                                 ParallelWork work);

}  // namespace zel::layout
