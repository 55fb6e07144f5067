/*
 * Appends what zel-check prints about a script to a string the caller owns. The entry listing
 * begins with the header, then gives a row for each entry and a line for each output line, read
 * from the inspection's script and plan; after a compile stop it ends at the header. Warnings are
 * appended by a separate call that takes only the name from the inspection. The inspection must be
 * filled beforehand.
 */
#include "check/report.h"

#include <algorithm>

#include "check/entry_words.h"
#include "text/joined_text.h"
#include "text/visible_text.h"

namespace zel::check {

namespace {

constexpr std::string_view bold_warning = "\x1b[1;35m";
constexpr std::string_view plain = "\x1b[0m";

// Where each column of the entry table begins; a text too wide pushes the rest on by a blank.
enum class TableColumn : std::size_t {
  number_end = 5,
  script = 7,
  output = 15,
  length_start = 23,
  length_end = 29,
  does = 31,
  item = 69,
};

// One line of the table as it is appended to the listing.
struct TableLine {
  std::string& out;
  // Taken when the line is made, so a TableLine must exist before the first text of its row is
  // appended.
  std::size_t start = out.size();

  void pad_to(TableColumn column) {
    const auto width = static_cast<std::size_t>(column);
    const std::size_t used = out.size() - start;
    // A text that ends at 12 gets 3 blanks to reach 15; one that ends at 15 or later gets a single
    // blank, so neighbouring columns stay apart.
    out.append(used < width ? width - used : 1, ' ');
  }
};

std::string right(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string at_text(std::uint32_t line, std::uint32_t column) {
  return joined({line, ":", column});
}

}  // namespace

void append_script_header(std::string& out, const ScriptInspection& in) {
  append_joined(out, {in.name, ": "});
  if (in.compile_stop) {
    append_joined(out, {"zel stops before reading any record: ", visible(*in.compile_stop), "\n"});
    return;
  }
  const std::size_t count = in.script.entry_count;
  append_counted(out, count, {"entry", "entries"});
  if (in.script.separator.given) {
    append_joined(out,
                  {", separator `", visible(std::string_view(&in.script.separator.character, 1)),
                   "` after every piece but the last"});
  } else {
    out += ", no separator";
  }
  out += "\n";
}

void append_entry_listing(std::string& out, const ScriptInspection& in) {
  append_script_header(out, in);
  // inspect_script derives the plan only where the compile did not stop, so there is none to read
  // past this point.
  if (in.compile_stop) return;
  const std::size_t count = in.script.entry_count;
  if (count > 0) {
    // The words of the heading stand at the offsets in TableColumn, so the two must change
    // together.
    out += "\nentry  script  output  length  does                                  item\n";
  }
  const script::RecordPlan& plan = in.plan;
  for (std::size_t i = 0; i < count; ++i) {
    TableLine line{out};
    const script::CharacterOrigin origin = item_origin(in, i);
    out += right(std::to_string(i + 1), static_cast<std::size_t>(TableColumn::number_end));
    line.pad_to(TableColumn::script);
    out += at_text(origin.line, origin.column);
    line.pad_to(TableColumn::output);
    const script::Entry& entry = in.script.entries[i];
    std::string does;
    if (i < plan.piece_count) {
      const script::EntryPiece& piece = plan.pieces[i];
      out += at_text(piece.line + 1u, piece.column);
      line.pad_to(TableColumn::length_start);
      // With 23 characters used, 6 are left for the number to end at 29; a wide output position
      // takes its extra characters from that width.
      out += right(std::to_string(piece.length),
                   static_cast<std::size_t>(TableColumn::length_end) - (out.size() - line.start));
      does = entry_words(entry);
    } else if (i == plan.piece_count && plan.stop != script::StopCause::none) {
      // i counts from 0, so the entry at piece_count is the first without a piece: with 3 pieces
      // and a stop, entry 4 stops and entry 5 is not reached.
      out += "stops";
      does = joined({"the run stops: ", stop_words(entry, plan.stop)});
    } else {
      out += "-";
      does = "not reached";
    }
    line.pad_to(TableColumn::does);
    out += does;
    line.pad_to(TableColumn::item);
    append_joined(out, {visible(item_text(in, i)), "\n"});
  }
  out += "\n";
  if (plan.stop != script::StopCause::none) {
    append_joined(out, {"The first record stops the run at entry ", plan.piece_count + 1,
                        "; it writes ", counted(plan.line_count, "line"), " before that.\n"});
  } else {
    append_joined(out, {"Each record gives ", counted(plan.line_count, "output line"), ".\n"});
  }
  for (std::size_t k = 0; k < plan.line_count; ++k) {
    const std::uint16_t length = plan.line_lengths[k];
    append_joined(out, {"output line ", k + 1, ": ", counted(length, "character"), "\n"});
  }
}

void append_warnings(std::string& out, const ScriptInspection& in,
                     const std::vector<Warning>& warnings, bool colour) {
  out += "\n";
  for (const Warning& warning : warnings) {
    // The name was made visible by inspect_script already, unlike an item's text, which the
    // listing has to convert itself.
    append_joined(out, {in.name, ":", at_text(warning.at.line, warning.at.column), ": "});
    if (colour) out += bold_warning;
    out += "warning";
    if (colour) out += plain;
    append_joined(out, {" [", warning.name, "]: ", warning.message, "\n"});
    append_joined(out, {"    fix: ", warning.fix, "\n"});
  }
  out += warnings.empty() ? std::string("no warnings\n")
                          : joined({counted(warnings.size(), "warning"), "\n"});
}

}  // namespace zel::check
