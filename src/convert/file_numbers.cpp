#include "convert/file_numbers.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "io/range_start.h"

namespace zel::layout {

void number_end_in_file(RecordInput& input) {
  if (!input.numbered_from_range) return;
  const auto in_file = [&input](std::uint64_t& number) {
    const std::optional<std::uint64_t> before = records_before(input);
    if (!before) throw DataReadFailed{};
    number += *before;
  };
  try {
    // Called only in a handler, as its header says.
    // cppcheck-suppress rethrowNoCurrentException
    throw;
  } catch (BadValueStop& stop) {
    in_file(stop.record);
  } catch (CountOutOfRange& count) {
    in_file(count.record);
  } catch (RecordTooLong& too_long) {
    in_file(too_long.record);
  } catch (BadRecordLength& length) {
    in_file(length.record);
  } catch (...) {
    // The other ends tell offsets, which are the file's already.
  }
}

bool number_tallies_in_file(RecordInput& input, ConversionSummary& summary, UnreadCheck& unread) {
  if (!input.numbered_from_range) return true;
  std::vector<std::uint64_t*> numbers;
  for (FieldTally& field : summary.bad_by_field) {
    const std::size_t known = std::min<std::uint64_t>(field.count, field.first_records.size());
    for (std::size_t k = 0; k < known; ++k) numbers.push_back(&field.first_records[k]);
  }
  for (FilledTally& gap : unread.filled_gaps) {
    if (gap.records > 0) numbers.push_back(&gap.first_record);
  }
  if (unread.filled_past_extent.records > 0) {
    numbers.push_back(&unread.filled_past_extent.first_record);
  }
  // A range that reads through without a bad value or a filled column tells no number.
  if (numbers.empty()) return true;
  const std::optional<std::uint64_t> before = records_before(input);
  if (!before) return false;
  for (std::uint64_t* number : numbers) *number += *before;
  return true;
}

}  // namespace zel::layout
