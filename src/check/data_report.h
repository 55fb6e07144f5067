// The words for what the data does to a CSV reader: the scan's report of a whole file, and
// the lines the preview shows under one record.
#pragma once

#include <string>
#include <string_view>

#include "check/data_findings.h"

namespace zel::check {

std::string_view data_kind_name(DataKind kind);

// One line per kind found, each after indent.
void append_record_findings(std::string& out, const DataRules& rules,
                            const RecordFindings& findings, std::string_view indent);

// Each kind found, with its count, its first records and its fix.
void append_scan_findings(std::string& out, std::string_view data_name, const DataRules& rules,
                          const DataTally& tally);
// The file's lines end in a carriage return alone, which zel does not take for a line end.
void append_carriage_return_lines(std::string& out, std::string_view data_name);

// The last line: whether a CSV reader breaks on the output.
void append_scan_verdict(std::string& out, std::string_view data_name, const DataTally& tally);

}  // namespace zel::check
