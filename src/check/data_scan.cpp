#include "check/data_scan.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include "check/data_findings.h"
#include "check/data_report.h"
#include "io/early_end.h"
#include "io/hidden_bytes.h"
#include "io/line_input.h"
#include "io/stop_messages.h"
#include "platform/platform.h"
#include "text/joined_text.h"
#include "text/utf8_characters.h"
#include "text/visible_text.h"

namespace zel::check {

namespace {

// The shortest and longest records, in bytes and in UTF-8 characters.
struct RecordLengths {
  std::size_t fewest_bytes = std::numeric_limits<std::size_t>::max();
  std::size_t most_bytes = 0;
  std::size_t fewest_characters = std::numeric_limits<std::size_t>::max();
  std::size_t most_characters = 0;
  void add(std::string_view record) {
    const std::size_t characters = count_characters(record);
    fewest_bytes = std::min(fewest_bytes, record.size());
    most_bytes = std::max(most_bytes, record.size());
    fewest_characters = std::min(fewest_characters, characters);
    most_characters = std::max(most_characters, characters);
  }
};

// Records of one length in characters and of several in bytes were padded by characters: zel
// counts bytes, so what follows a letter of several bytes comes out shifted.
void append_character_padding(std::string& out, std::string_view data_name,
                              const RecordLengths& lengths) {
  if (lengths.most_characters == 0 || lengths.fewest_characters != lengths.most_characters ||
      lengths.fewest_bytes == lengths.most_bytes) {
    return;
  }
  constexpr std::string_view effect =
      " bytes: their columns count characters, and zel counts bytes, so every piece after a "
      "letter of several bytes is shifted.\n    fix: Convert the file with zel-csv, whose "
      "columns in UTF-8 data are characters.\n";
  out += joined({data_name, ": note [", padded_by_characters, "]: the records are all ",
                 lengths.most_characters, " characters long but ", lengths.fewest_bytes, " to ",
                 lengths.most_bytes, effect});
}

// Reads every record, or the first alone when zel stops there. The bytes of the first read
// are noted in start, which tells whether the file has line feeds at all.
DataTally tally_records(const DataRules& rules, InputFile& file, bool first_only,
                        HiddenBytes& start, RecordLengths& lengths) {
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
    lengths.add(*record);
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
  const bool stops = in.plan.stop != script::StopCause::none;
  DataTally tally;
  HiddenBytes start;
  RecordLengths lengths;
  try {
    tally = tally_records(rules, *file, stops, start, lengths);
  } catch (const Failure&) {
    platform::close_file(file->handle);
    return {FileProblem{shown_name, "a read failed", true}};
  }
  platform::close_file(file->handle);

  append_scan_findings(out, shown_name, rules, tally);
  const bool carriage_return_lines = has_carriage_return_lines(start);
  if (carriage_return_lines) append_carriage_return_lines(out, shown_name);
  append_character_padding(out, shown_name, lengths);
  if (stops && tally.records > 0) {
    append_joined(
        out, {shown_name, ": zel stops at record 1 with `", script_error_message, "` at entry ",
              in.plan.piece_count + 1, ", so no record after it is written.\n"});
  } else if (carriage_return_lines) {
    append_joined(out, {shown_name, ": a CSV reader gets one row of the file's many lines.\n"});
  } else {
    append_scan_verdict(out, shown_name, tally);
  }
  return {std::nullopt,
          tally.breaking_records > 0 || (stops && tally.records > 0) || carriage_return_lines};
}

}  // namespace zel::check
