// Records of a file on a disk converted on several threads that need each other as little as
// separate processes over byte ranges would: lines of a file of line feeds and records of one
// length, which can be entered anywhere. The file is cut into chunks of one size; a thread
// takes the next by a counter, reads it and the few bytes past its end itself, and converts the
// records whose first byte lies in it, as a byte range does. Its rows wait in the chunk's own
// buffer until the chunks before are written; whichever thread holds the turn then writes them,
// and those after that are ready. No thread frames or hands out work, and none is woken but
// one that sleeps, which happens only where the writing falls behind.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/conversion.h"

namespace zel::layout {

// Where the chunks begin, the reader's first unread byte, in the file and as an offset of the
// records; and where the reader's next read would begin, which settles where it would give up
// a line too long for it.
struct ChunkedFile {
  std::uint64_t position = 0;
  std::uint64_t read_at = 0;
  unsigned jobs = 2;  // this thread among them
  std::size_t chunk_bytes = 0;
};

// The records from the reader's place on, the records to skip and those before the range
// passed, through the range's end: converted and written as convert_records would, with the
// stop it would throw; nothing of a record after the stop is written. start is the unread check
// as no record has changed it yet; unread and summary hold what the records before told.
void convert_file_chunks(const RowPlan& plan, const RecordSource& source, const UnreadCheck& start,
                         UnreadCheck& unread, OutputStream& output, ConversionSummary& summary,
                         ChunkedFile file);

}  // namespace zel::layout
