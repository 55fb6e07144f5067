/*
 * Builds the preview text: the first records of a data file, each followed by the output lines the
 * transformer makes of it. append_data_preview holds those records in memory, copies that input,
 * and runs the transformer on one copy into a buffer with no file behind it. Then it reads the
 * other copy record by record and cuts the matching lines out of the buffer by the plan's line
 * lengths. Both sides stay in step only while the offset advances as the transformer writes. The
 * records' findings go into one tally, which decides the outcome.
 */
#include "check/data_preview.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "check/data_findings.h"
#include "check/data_report.h"
#include "check/entry_words.h"
#include "io/early_end.h"
#include "io/line_input.h"
#include "io/output_line_writer.h"
#include "io/stop_messages.h"
#include "platform/platform.h"
#include "script/script_syntax.h"
#include "text/joined_text.h"
#include "text/visible_text.h"
#include "transform/record_transformer.h"

namespace zel::check {

namespace {

constexpr std::string_view indent = "  ";

std::string columns_text(std::size_t first, std::size_t last) {
  return first == last ? joined({first}) : joined({first, "-", last});
}

// Marks the shown columns from first to last (from 1) with mark.
void mark_columns(std::string& marks, const Shown& shown, std::size_t first, std::size_t last,
                  char mark) {
  // Columns count from 1, so first must be at least 1, or starts[c - 1] is read out of range.
  // Columns the record lacks are passed over: 8 to 12 on a record of 10 columns marks 8, 9 and 10.
  for (std::size_t c = first; c <= last && c <= shown.starts.size(); ++c) {
    const std::size_t begin = shown.starts[c - 1];
    // A column may take several characters in the shown text, so the mark runs to the start of the
    // next column, or to the end of the text for the last one.
    const std::size_t end = c < shown.starts.size() ? shown.starts[c] : shown.text.size();
    std::fill(marks.begin() + static_cast<std::ptrdiff_t>(begin),
              marks.begin() + static_cast<std::ptrdiff_t>(end), mark);
  }
}

void append_marks(std::string& out, std::string marks) {
  // With blanks only, the search gives npos, and npos + 1 wraps to 0, so the whole string is
  // erased and no line is written.
  marks.erase(marks.find_last_not_of(' ') + 1);
  if (!marks.empty()) append_joined(out, {indent, marks, "\n"});
}

void append_record(std::string& out, const ScriptInspection& in, const DataRules& rules,
                   std::size_t number, std::string_view record, DataTally& tally) {
  append_joined(out, {"\nrecord ", number, ", ", record.size(), " columns\n"});
  const Shown shown = show(record);
  append_ruler(out, shown, indent);
  append_joined(out, {indent, shown.text, "\n"});
  std::string marks(shown.text.size(), ' ');
  // Stops at piece_count: the entry at that index, if there is one, is where the run stops, and
  // its column numbers may be missing.
  for (std::size_t i = 0; i < in.plan.piece_count; ++i) {
    const script::Entry& entry = in.script.entries[i];
    if (!script::places_columns(entry)) continue;
    const std::int32_t first = *entry.first_column;
    const std::int32_t last = *entry.last_column;
    // Drops ranges without a visible column: 0-0 lies before column 1, and 5-4 is empty. From here
    // on last is at least 1, so the unsigned cast keeps its value; a first of -3 is raised to 1.
    if (last < 1 || last < first) continue;
    mark_columns(marks, shown, static_cast<std::size_t>(std::max(first, 1)),
                 static_cast<std::size_t>(last), '^');
  }
  append_marks(out, marks);
  RecordFindings findings;
  // findings belongs to this record alone, while tally runs on across the records shown.
  find_in_record(rules, number, record, findings);
  add_findings(tally, number, findings);
  append_record_findings(out, rules, findings, indent);
}

void append_output_line(std::string& out, const ScriptInspection& in, std::size_t line,
                        std::string_view text) {
  append_joined(out, {"  output line ", line + 1, ", ", counted(text.size(), "character"), "\n"});
  const Shown shown = show(text);
  append_ruler(out, shown, indent);
  append_joined(out, {indent, shown.text, "\n"});
  std::string marks(shown.text.size(), ' ');
  std::string legend;
  for (std::size_t i = 0; i < in.plan.piece_count; ++i) {
    const script::EntryPiece& piece = in.plan.pieces[i];
    // Lines count from 0 here and from 1 in the text. A piece of length 0 must be skipped, since
    // its last column would come out before its first.
    if (piece.line != line || piece.length == 0) continue;
    const std::size_t last = piece.column + piece.length - 1u;
    // One digit per entry: entry 1 marks with 1, entry 10 with 0, entry 11 with 1 again. The
    // legend below gives the full number.
    mark_columns(marks, shown, piece.column, last, static_cast<char>('0' + (i + 1) % 10));
    append_joined(legend, {indent, "  ", columns_text(piece.column, last), ": entry ", i + 1, ", ",
                           entry_words(in.script.entries[i]), "\n"});
  }
  append_marks(out, marks);
  out += legend;
}

// The first records of the data file, whole lines only, held where the transformer reads them.
struct Feed {
  std::unique_ptr<InputFile> file = std::make_unique<InputFile>();
  bool cut_short = false;  // fewer records than asked for fit
};

std::optional<FileProblem> feed_records(std::string_view name, std::size_t wanted, Feed& feed) {
  platform::OpenedFile opened;
  if (!platform::open_for_reading(name, opened)) {
    return FileProblem{visible(name), open_problem(name)};
  }
  InputFile& file = *feed.file;
  attach_input(file, opened, name);
  // Kept until the end instead of being returned from the handler, so that the file is closed
  // after a failed read too.
  std::optional<FileProblem> problem;
  try {
    feed.cut_short = hold_first_lines(file, wanted).cut_short;
  } catch (const Failure&) {
    problem = FileProblem{visible(name), "a read failed", true};
  }
  platform::close_file(file.handle);
  // The InputFile outlives this function and is copied later, so it must not carry a closed
  // handle.
  file.handle = platform::no_handle;
  return problem;
}

// Bytes one record writes, line ends included, and the most a line can ask for at once.
std::size_t bytes_per_record(const script::RecordPlan& plan) {
  std::size_t bytes = 0;
  // The 2 is the line end, and must match the step in append_data_preview. Lines of 10 and 20
  // bytes give 12 + 22 = 34.
  for (std::size_t k = 0; k < plan.line_count; ++k) bytes += plan.line_lengths[k] + 2u;
  // The result is a divisor, so a plan without lines must not give 0.
  return std::max<std::size_t>(bytes, 1);
}
constexpr std::size_t line_room = 2 * 2048;

}  // namespace

std::optional<FileProblem> check_data_file(std::string_view data_name) {
  platform::OpenedFile opened;
  if (!platform::open_for_reading(data_name, opened)) {
    return FileProblem{visible(data_name), open_problem(data_name)};
  }
  platform::close_file(opened.handle);
  return std::nullopt;
}

PreviewOutcome append_data_preview(std::string& out, const ScriptInspection& in,
                                   std::string_view data_name, std::size_t records) {
  const std::string shown_name = visible(data_name);
  // Returns before the file is opened, so a file that cannot be read is not reported from here.
  if (records == 0) {
    append_joined(out, {"\nNo records of ", shown_name, " shown: -n 0 asks for none.\n"});
    return {};
  }
  // The transformer's lines stay in the output buffer, which must never be flushed.
  const std::size_t fit = (output_buffer_size - line_room) / bytes_per_record(in.plan);
  Feed feed;
  if (auto problem = feed_records(data_name, std::min(records, fit), feed)) return {problem};
  // The transformer uses up its input as it reads, so the copy for display has to be made before
  // it runs.
  const auto shown_records = std::make_unique<InputFile>(*feed.file);

  auto output = std::make_unique<OutputLines>();
  output->stream.handle = platform::no_handle;
  bool stopped = false;
  try {
    std::array<char, record_width> record_buffer;
    script::transform_records(in.plan, *feed.file, record_buffer, *output);
  } catch (const Stop&) {
    // Text written before the stop is still in the buffer and is shown below.
    stopped = true;
  }
  const std::string_view written(output->stream.buffer.data(), output->stream.used);

  append_joined(out, {"\nThe first records of ", shown_name, ", as zel turns them:\n"});
  const DataRules rules = data_rules(in);
  DataTally tally;
  std::size_t at = 0;
  std::array<char, record_width> shown_buffer;
  std::size_t number = 0;
  while (const std::optional<std::string_view> record = read_line(*shown_records, shown_buffer)) {
    ++number;
    append_record(out, in, rules, number, *record, tally);
    // After a stop the buffer can end before the plan's lines do. substr throws for an offset past
    // the end, hence the test on at; the length is cut to what is left.
    for (std::size_t k = 0; k < in.plan.line_count && at <= written.size(); ++k) {
      const std::size_t length =
          std::min<std::size_t>(in.plan.line_lengths[k], written.size() - at);
      append_output_line(out, in, k, written.substr(at, length));
      // With lines of 10 and 20 bytes, the second line starts at 12 and the next record's first
      // line at 34.
      at += length + 2;  // the line end
    }
    if (stopped) {
      append_joined(out, {"  zel stops here: ", script_error_message, "\n"});
      break;
    }
  }
  if (number == 0 && feed.cut_short) {
    append_joined(out, {"\nNo record shown: the first ", read_ahead_size, " bytes of ", shown_name,
                        " hold no line feed to end one. zel-check --scan reads them all.\n"});
  } else if (number == 0) {
    append_joined(out, {"\n", shown_name, " holds no records.\n"});
  } else if (feed.cut_short || (records > fit && number == fit)) {
    // If 100 records are asked for and 40 fit, the note appears once 40 were shown; a file of 12
    // records does not get it.
    append_joined(out,
                  {"\nOnly ", counted(number, "record"),
                   " shown: the lines of more do not fit. zel-check --scan reads them all.\n"});
  }
  if (tally.breaking_records > 0) {
    append_joined(out, {"\nA CSV reader breaks on ", tally.breaking_records, " of the ",
                        counted(number, "record"), " shown. zel-check --scan reads them all.\n"});
  }
  // Speaks for the records shown only; later ones are not looked at.
  return {std::nullopt, tally.breaking_records > 0};
}

}  // namespace zel::check
