// What zel-csv tells on standard error, as text: the bytes of files, fields and values spelled
// out so that nothing in them can steer a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/conversion.h"
#include "io/record_input.h"
#include "layout/layout.h"

namespace zel::csv {

// A name or bytes as they may be shown: control bytes and bytes above 0x7E spelled out.
std::string shown_name(std::string_view name);

// Bytes of a value, to be shown between double quotes: as shown_name spells them, with a
// backslash before each backslash and quote of their own.
std::string quoted_bytes(std::string_view bytes);

// "columns 31-39" or "column 5", counted from 1.
std::string columns_text(std::size_t first, std::size_t length);

// The same for a field, one that runs to the record's end too.
std::string columns_text(const Field& field);

std::string layout_error_message(std::string_view layout_name, const LayoutError& error);

std::string bad_value_message(std::string_view data_name, const Field& field,
                              const BadValueStop& stop, Encoding encoding);

// What a bad value is, without where: "\"12x\" is not a number".
std::string bad_value_text(const Field& field, BadKind kind, std::string_view bytes,
                           Encoding encoding);

// The summary of a run that wrote its bad values rather than stop: every field with bad
// values, with their count and first records, and the records shorter or longer than the
// layout.
std::string summary_message(std::string_view data_name, const Layout& layout, const RowPlan& plan,
                            const ConversionSummary& summary);

// A record that cannot be read whole: the file ends within it, or its descriptor word is wrong.
std::string record_cut_message(std::string_view data_name, const RecordCut& cut,
                               RecordFraming framing, std::size_t record_length);

std::string record_too_long_message(std::string_view data_name, std::uint64_t record);

}  // namespace zel::csv
