// A data file of several record types in one pass: each record is told by its type's tests and
// written by that type's plan to that type's output.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "convert/carried_keys.h"
#include "convert/conversion.h"
#include "convert/row_plan.h"
#include "io/standard_output.h"
#include "layout/layout.h"

namespace zel::layout {

// One record type's share of the conversion. Not to be moved once planned: the plan points
// into the layout.
struct TypedTarget {
  Layout layout;  // the type's own fields
  RowPlan plan;
  OutputStream* output = nullptr;  // nothing: its records are read and written nowhere
  ConversionSummary summary;
};

// The type's fields and plan, for the output given.
std::unique_ptr<TypedTarget> plan_record_type(const Layout& layout, std::size_t type,
                                              const CsvStyle& style, OutputStream* output);

// Records of none of the types, where they are skipped.
struct UnknownTally {
  std::uint64_t count = 0;
  std::array<std::uint64_t, 3> first_records{};
};

// A record of none of the types, where they stop the run: its first bytes, as read.
struct UnknownRecordStop {
  std::uint64_t record = 0;
  std::string first_bytes;
  bool more = false;  // the record goes on past them
};
inline constexpr std::size_t shown_unknown_bytes = 32;

// Converts every record of the source. current is the type of the record being written, for
// the message of a bad value that stops the run. Where types carry their parents' keys, carried
// puts them before each record.
void convert_typed_records(std::span<const RecordType> types,
                           std::span<const std::unique_ptr<TypedTarget>> targets,
                           const RecordSource& source, bool skip_unknown, UnknownTally& unknown,
                           ConversionRoom& room, std::size_t& current,
                           CarriedKeys* carried = nullptr);

}  // namespace zel::layout
