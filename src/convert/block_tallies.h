// What the records of a block converted apart told, added in file order to what the blocks
// before it told: the rows are written in that order, and so are the tallies and stops.
#pragma once

#include <cstdint>
#include <exception>

#include "convert/conversion.h"

namespace zel::layout {

// The first three records of each field's bad values, and of each range's filled ones, are the
// first in file order: the earlier blocks' come first.
void add_block_tallies(ConversionSummary& total, UnreadCheck& total_unread,
                       const ConversionSummary& block, const UnreadCheck& block_unread);

// A block whose lines are numbered from 1: the lines before it are added where its tallies and
// its stop name them.
void number_after(ConversionSummary& summary, UnreadCheck& unread, const std::exception_ptr& stop,
                  std::uint64_t before);

}  // namespace zel::layout
