// zel-csv's command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion.h"
#include "convert/csv_style.h"
#include "io/record_input.h"
#include "layout/copybook_reader.h"
#include "layout/record_types.h"

namespace zel::csv {

inline constexpr std::size_t default_explained_records = 5;

struct CsvOptions {
  std::vector<std::string_view> files;  // the layout, then the data
  layout::CsvStyle style;
  bool header_row = true;
  bool header_only = false;
  bool explain = false;
  std::size_t explained_records = default_explained_records;
  bool records_given = false;  // -n was given
  RecordFraming framing = RecordFraming::lines;
  std::size_t record_length = 0;       // of fixed-length records
  std::uint64_t skipped_lines = 0;     // the first lines (records) that are not records
  std::string_view comment;            // lines that begin with it are not records
  DescriptorForm descriptor;           // of records after descriptor words
  std::uint64_t header_bytes = 0;      // of the file, before its first record
  std::size_t trailer_bytes = 0;       // of the file, after its last record
  std::string_view length_field;       // the name of the field that holds each record's length
  std::int64_t length_added = 0;       // to its value, for the record's length
  std::size_t length_field_index = 0;  // in the layout, once it is read
  bool copybook = false;               // the layout is a copybook, whatever it looks like
  layout::CopybookMachine machine;     // how the file's COMP-5 and floating-point items are stored
  bool infer = false;                  // infer a layout from the data file
  bool script = false;                 // print the zel script of the layout
  // Of a layout with record types: a CSV file of each in a folder, or one type's rows alone.
  std::optional<std::string_view> output_dir;
  std::optional<std::string_view> record_type;
  bool skip_unknown = false;  // records of no type are counted rather than stop the run
  // A copybook's segments as record types, and the keys their children's rows carry.
  layout::CopybookSegments segments;
  std::vector<layout::TypeChildren> hierarchy;
  std::vector<std::string_view> parent_keys;
  // The records converted, by where they begin in the file; the header row is written only by
  // the range that begins at 0, so that the outputs of consecutive ranges join into one file.
  FileRange byte_range;
  // Threads converting records; 0 for the default: the processors for a regular file, one
  // otherwise.
  unsigned jobs = 0;
  bool help = false;
  bool version = false;
};

// The options, or the message that says what is wrong with the command line.
std::optional<std::string> parse_options(std::span<const std::string_view> arguments,
                                         CsvOptions& options);

// The records of the data file, framed as the options say, the same for every command; a
// length field, which only the layout names, is the caller's to add.
layout::RecordSource record_source(RecordInput& input, const CsvOptions& options);

}  // namespace zel::csv
