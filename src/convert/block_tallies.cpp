/*
 * Merges the tallies of separately converted blocks into one total, as if the file had been read
 * in one pass. A block's record numbers start from 1, so number_after must shift them before
 * add_block_tallies copies them unchanged. Blocks must be added in file order, because the first
 * numbers added are the ones kept.
 */
#include "convert/block_tallies.h"

#include <algorithm>

namespace zel::layout {

namespace {

void add_filled(FilledTally& total, const FilledTally& block) {
  // Tested before the count is raised, since only a total that is still empty takes the block's
  // first record.
  if (total.records == 0 && block.records > 0) {
    total.first_record = block.first_record;
    total.first_bytes = block.first_bytes;
  }
  total.records += block.records;
}

}  // namespace

void add_block_tallies(ConversionSummary& total, UnreadCheck& total_unread,
                       const ConversionSummary& block, const UnreadCheck& block_unread) {
  total.records += block.records;
  total.short_records += block.short_records;
  total.long_records += block.long_records;
  total.bad_values += block.bad_values;
  for (std::size_t k = 0; k < block.bad_by_field.size(); ++k) {
    FieldTally& field = total.bad_by_field[k];
    const FieldTally& more = block.bad_by_field[k];
    const std::size_t known = std::min<std::uint64_t>(more.count, more.first_records.size());
    // With 2 records counted so far and 5 more in the block, one number fits, in slot 2; the count
    // then becomes 7 while three numbers are kept.
    for (std::size_t j = 0; j < known && field.count + j < field.first_records.size(); ++j) {
      field.first_records[field.count + j] = more.first_records[j];
    }
    field.count += more.count;
  }
  for (std::size_t k = 0; k < block_unread.filled_gaps.size(); ++k) {
    add_filled(total_unread.filled_gaps[k], block_unread.filled_gaps[k]);
  }
  add_filled(total_unread.filled_past_extent, block_unread.filled_past_extent);
  total_unread.filled_end = std::max(total_unread.filled_end, block_unread.filled_end);
}

void number_after(ConversionSummary& summary, UnreadCheck& unread, const std::exception_ptr& stop,
                  std::uint64_t before) {
  for (FieldTally& field : summary.bad_by_field) {
    const std::size_t known = std::min<std::uint64_t>(field.count, field.first_records.size());
    for (std::size_t j = 0; j < known; ++j) field.first_records[j] += before;
  }
  for (FilledTally& gap : unread.filled_gaps) {
    if (gap.records > 0) gap.first_record += before;
  }
  if (unread.filled_past_extent.records > 0) unread.filled_past_extent.first_record += before;
  if (!stop) return;
  // Throwing the stop again is how its type is found, and with it the record number to shift.
  try {
    std::rethrow_exception(stop);
  } catch (BadValueStop& bad) {
    bad.record += before;
  } catch (CountOutOfRange& count) {
    count.record += before;
  } catch (RecordTooLong& too_long) {
    too_long.record += before;
  } catch (...) {
    // The other ends tell offsets, which are the file's already.
  }
}

}  // namespace zel::layout
