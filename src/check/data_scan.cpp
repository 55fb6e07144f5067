#include "check/data_scan.h"

#include <array>
#include <memory>

#include "check/data_findings.h"
#include "check/data_report.h"
#include "io/early_end.h"
#include "io/hidden_bytes.h"
#include "io/line_input.h"
#include "io/stop_messages.h"
#include "platform/platform.h"
#include "text/visible_text.h"

namespace zel::check {

namespace {

// Reads every record, or the first alone when zel stops there. The bytes of the first read
// are noted in start, which tells whether the file has line feeds at all.
DataTally tally_records(const DataRules& rules, InputFile& file, bool first_only,
                        HiddenBytes& start) {
  DataTally tally;
  std::array<char, record_width> record_buffer;
  RecordFindings findings;
  std::uint64_t number = 0;
  file.hidden_bytes = &start;
  while (const std::optional<std::string_view> record = read_line(file, record_buffer)) {
    file.hidden_bytes = nullptr;
    findings.padding_column_wanted =
        tally.kinds[static_cast<std::size_t>(DataKind::padding_in_quoted_piece)].records <
        shown_records_per_kind;
    find_in_record(rules, ++number, *record, findings);
    add_findings(tally, number, findings);
    if (first_only) break;
  }
  file.hidden_bytes = nullptr;
  end_noting(start);
  return tally;
}

// No line feed among the bytes noted, which then are the whole file, but a carriage return
// with bytes after it: zel reads one record, which ends at that carriage return.
bool has_carriage_return_lines(const HiddenBytes& start) {
  return start.line == 1 && !start.cut_lines.empty();
}

}  // namespace

ScanOutcome append_data_scan(std::string& out, const ScriptInspection& in,
                             std::string_view data_name) {
  const std::string shown_name = visible(data_name);
  platform::OpenedFile opened;
  if (!platform::open_for_reading(data_name, opened)) {
    return {FileProblem{shown_name, open_problem(data_name)}};
  }
  const auto file = std::make_unique<InputFile>();
  attach_input(*file, opened, shown_name);
  const DataRules rules = data_rules(in);
  const bool stops = in.plan.stop != StopCause::none;
  DataTally tally;
  HiddenBytes start;
  try {
    tally = tally_records(rules, *file, stops, start);
  } catch (const Failure&) {
    platform::close_file(file->handle);
    return {FileProblem{shown_name, "a read failed", true}};
  }
  platform::close_file(file->handle);

  append_scan_findings(out, shown_name, rules, tally);
  const bool carriage_return_lines = has_carriage_return_lines(start);
  if (carriage_return_lines) append_carriage_return_lines(out, shown_name);
  if (stops && tally.records > 0) {
    out += shown_name + ": zel stops at record 1 with `" + std::string(script_error_message) +
           "` at entry " + std::to_string(in.plan.piece_count + 1) +
           ", so no record after it is written.\n";
  } else if (carriage_return_lines) {
    out += shown_name + ": a CSV reader gets one row of the file's many lines.\n";
  } else {
    append_scan_verdict(out, shown_name, tally);
  }
  return {std::nullopt,
          tally.breaking_records > 0 || (stops && tally.records > 0) || carriage_return_lines};
}

}  // namespace zel::check
