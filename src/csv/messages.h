// What zel-csv tells on standard error, as text: the bytes of files, fields and values spelled
// out so that nothing in them can steer a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion.h"
#include "convert/typed_conversion.h"
#include "csv/csv_options.h"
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
std::string columns_text(const layout::Field& field);

std::string layout_error_message(std::string_view layout_name, const layout::LayoutError& error);

// The record type, where the layout has them, follows the record's number.
std::string bad_value_message(std::string_view data_name, const layout::Field& field,
                              const layout::BadValueStop& stop, Encoding encoding,
                              std::string_view record_type = {});

// What a bad value is, without where: "\"12x\" is not a number".
std::string bad_value_text(const layout::Field& field, layout::BadKind kind, std::string_view bytes,
                           Encoding encoding);

// The summary of a run that wrote its bad values rather than stop: every field with bad
// values, with their count and first records, and the records shorter or longer than the
// layout.
std::string summary_message(std::string_view data_name, const layout::Layout& layout,
                            const layout::RowPlan& plan, const layout::ConversionSummary& summary);

// Notes of columns that no field reads and that are not blank in some records, and of
// records that go on past the layout with more than blanks; nothing where there are none.
std::string unread_notes(std::string_view data_name, const layout::UnreadCheck& check);

// Lines end where a line feed is, so nothing tells the last of them from a trailer.
inline constexpr std::string_view trailer_needs_lengths =
    "a trailer is told from the last record by the records' lengths: give --record-length N, "
    "--rdw, --bdw or --length-field with --file-trailer";

// The options that read records after descriptor words of the form: "--bdw --rdw=little".
std::string descriptor_options(DescriptorForm form);

// The options of each form: "--rdw=little or --bdw --rdw=little".
std::string listed_descriptor_options(const std::vector<DescriptorForm>& forms);

// A record that cannot be read whole: the file ends within it or its header, or its descriptor
// word is wrong, and then which form of word would read the file.
std::string record_cut_message(std::string_view data_name, const layout::RecordCut& cut,
                               const CsvOptions& options);

// A variable table's count that is no number, or one outside the table's entries.
std::string count_out_of_range_message(std::string_view data_name, const layout::Layout& layout,
                                       const layout::CountOutOfRange& count);

// A record's length field that gives no length the record can have.
std::string bad_record_length_message(std::string_view data_name, const CsvOptions& options,
                                      const layout::BadRecordLength& length);

// A note, which leaves the exit status as it is: a UTF-8 byte-order mark began the data and
// was skipped.
std::string byte_order_mark_note(std::string_view data_name, Encoding encoding);

// A record of none of the layout's types, with the bytes it begins with.
std::string unknown_record_message(std::string_view data_name,
                                   const layout::UnknownRecordStop& stop);

// The records of no type that were skipped, as a note; nothing when there were none.
std::string unknown_records_note(std::string_view data_name, const layout::UnknownTally& unknown);

// Rows of a segment written before a record of a segment above it came: their keys are empty.
std::string orphans_note(std::string_view data_name, const layout::Layout& layout, std::size_t type,
                         const layout::OrphanTally& orphans);

// The record, and where its start shows no line end, what reads it: records of a length, and
// the code page of bytes that look like EBCDIC. The limit is told in characters where columns
// are characters.
std::string record_too_long_message(std::string_view data_name,
                                    const layout::RecordTooLong& too_long, Encoding encoding,
                                    bool in_characters = false);

}  // namespace zel::csv
