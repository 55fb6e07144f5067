// Records of a range entered by a seek are numbered from the range's first: the numbers a
// message tells become the file's, the records before the range counted only then.
#pragma once

#include "convert/conversion.h"
#include "convert/unread_columns.h"
#include "io/record_input.h"

namespace zel::layout {

// The early end being handled, where it names a record; throws DataReadFailed in its place
// where the records before cannot be counted. Once the reading is done: it moves the file's
// position.
void number_end_in_file(RecordInput& input);

// The records that the summary's tallies and the check of unread columns name; false where the
// records before cannot be counted. Once the reading is done, as above.
bool number_tallies_in_file(RecordInput& input, ConversionSummary& summary, UnreadCheck& unread);

}  // namespace zel::layout
