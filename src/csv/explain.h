// zel-csv --explain: the fields of a layout, the header row, and the first records under
// column rulers with each field's value as it will be written.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "convert/conversion.h"
#include "convert/row_plan.h"
#include "io/record_input.h"
#include "layout/layout.h"

namespace zel::csv {

void append_layout_listing(std::string& out, std::string_view layout_name,
                           const layout::Layout& layout, const layout::RowPlan& plan);

// Takes the listing so far, after a record, to write it and leave it empty: as many records
// as asked are listed in the memory of a few. What is left at the end is the caller's.
using ListingSpill = std::function<void(std::string&)>;

// The first records of the source, each with its type, where the layout has types, and its
// values. A record that cannot be read throws as convert_records does.
void append_record_listing(std::string& out, const layout::Layout& layout,
                           const layout::RowPlan& plan, const layout::RecordSource& source,
                           std::size_t records, bool skip_unknown, const ListingSpill& spill);

}  // namespace zel::csv
