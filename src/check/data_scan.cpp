#include "check/data_scan.h"

#include <array>
#include <memory>

#include "check/data_findings.h"
#include "check/data_report.h"
#include "io/early_end.h"
#include "io/line_input.h"
#include "io/stop_messages.h"
#include "platform/platform.h"
#include "text/visible_text.h"

namespace zel::check {

namespace {

// Reads every record, or the first alone when zel stops there.
DataTally tally_records(const DataRules& rules, InputFile& file, bool first_only) {
  DataTally tally;
  std::array<char, record_width> record_buffer;
  RecordFindings findings;
  std::uint64_t number = 0;
  while (const std::optional<std::string_view> record = read_line(file, record_buffer)) {
    findings.padding_column_wanted =
        tally.kinds[static_cast<std::size_t>(DataKind::padding_in_quoted_piece)].records <
        shown_records_per_kind;
    find_in_record(rules, ++number, *record, findings);
    add_findings(tally, number, findings);
    if (first_only) break;
  }
  return tally;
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
  try {
    tally = tally_records(rules, *file, stops);
  } catch (const Failure&) {
    platform::close_file(file->handle);
    return {FileProblem{shown_name, "a read failed", true}};
  }
  platform::close_file(file->handle);

  append_scan_findings(out, shown_name, rules, tally);
  if (stops && tally.records > 0) {
    out += shown_name + ": zel stops at record 1 with `" + std::string(script_error_message) +
           "` at entry " + std::to_string(in.plan.piece_count + 1) +
           ", so no record after it is written.\n";
  } else {
    append_scan_verdict(out, shown_name, tally);
  }
  return {std::nullopt, tally.breaking_records > 0 || (stops && tally.records > 0)};
}

}  // namespace zel::check
