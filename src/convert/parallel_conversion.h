// convert_records on several threads: this thread frames the records and copies them into
// blocks, workers convert blocks side by side, and a writer writes their rows in file order.
// The output, the summary, the unread-column check and the early end thrown are those of one
// thread, and nothing of a record after a stop is written; memory is that of the blocks in
// flight, whatever the size of the file.
#pragma once

#include <cstddef>

#include "convert/conversion.h"

namespace zel {

// Records put into one block before it is handed on: enough to make the hand-over cheap
// against converting them, few enough to keep the blocks in flight small. Less than the
// reader's buffer: the bytes of a line longer than a block go back into it.
inline constexpr std::size_t parallel_block_bytes = 256 * 1024;

// Blocks of other sizes are for the tests, which put records and stops at their edges.
void convert_records_in_parallel(const RowPlan& plan, UnreadCheck& unread,
                                 const RecordSource& source, OutputStream& output,
                                 ConversionSummary& summary, ConversionRoom& room, unsigned jobs,
                                 std::size_t block_bytes = parallel_block_bytes);

}  // namespace zel
