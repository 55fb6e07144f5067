// Entering a range of a file that can seek without reading the bytes before it: the records
// read are then numbered from the range's first, and the number of those before is known at
// once (records of one length) or counted only where a number is told (lines), which a
// range's normal run never needs.
#pragma once

#include <cstdint>
#include <optional>

#include "io/record_input.h"

namespace zel {

enum class RangeEntry {
  sought,   // the reader is at the range's first record, numbered from it
  read_on,  // the reader is where it was, or past the skipped lines, numbered from the start
  read_failed,
};

// From a reader past the file's header and nothing more, to the first line that begins at or
// after first: the one after the line end that the byte before first is in or follows. The
// skipped lines' ends are looked for first: a range that begins among them, or a file that
// ends in them, is read from the start, as it stood.
RangeEntry enter_line_range(RecordInput& input, std::uint64_t first, std::uint64_t skipped_lines);

// From a reader past the file's header and nothing more, to the first record of length bytes
// that begins at or after first.
RangeEntry enter_fixed_range(RecordInput& input, std::uint64_t first, std::size_t length);

// From a reader past the file's header and the start it looked at, and nothing more, to the
// block of described records that holds the first record at or after first, or ends the
// file: the blocks before it are passed by their words, their records not read.
RangeEntry enter_block_range(RecordInput& input, std::uint64_t first, DescriptorForm form);

// The records before the reader's first, counted once where a seek passed lines uncounted;
// nothing on a failed read or seek. The reader's own position is left as it is.
std::optional<std::uint64_t> records_before(RecordInput& input);

}  // namespace zel
