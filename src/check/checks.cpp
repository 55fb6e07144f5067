/*
 * Finds the traps in an inspected script by running a table of checks over it. Each row says what
 * it looks at, when the trap is present and where, what will happen, and how to fix it.
 * find_warnings asks a row's condition about each of its subjects, builds a warning for each
 * position it returns, and finally sorts the warnings by their place in the script. The helpers
 * above the table share the reading of items and entries, and some of them make one row stay
 * silent where another row explains the same slip.
 */
#include "check/checks.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "check/entry_words.h"
#include "io/stop_messages.h"
#include "script/script_parser.h"
#include "script/script_syntax.h"
#include "text/ascii.h"
#include "text/fixed_text.h"
#include "text/joined_text.h"
#include "text/key_order.h"
#include "text/visible_text.h"

namespace zel::check {

namespace {

using Inspection = ScriptInspection;

// What a row looks at: each entry, the script as a whole, or each line a carriage return cuts.
enum class Scope { entry, script, cut_line };

// One row of the table. The index i counts entries or cut lines according to scope, and is 0 for a
// row about the whole script. The name and the fixes are views of string literals, so they outlive
// the warnings that refer to them.
struct Check {
  std::string_view name;
  Scope scope;
  // Where the trap stands, or nothing when subject i does not have it.
  std::optional<SourcePosition> (*condition)(const Inspection&, std::size_t i);
  // Called only for a subject whose condition has just returned a position, so it may use without
  // a test whatever that condition made sure of, such as an optional that holds a value.
  std::string (*message)(const Inspection&, std::size_t i);
  std::string_view fix;  // one sentence
  // Where the fix depends on the script, it is this instead.
  std::string_view (*fix_for)(const Inspection&) = nullptr;
};

// A literal's characters up to here stand in its entry as written.
constexpr std::size_t kept_literal = script::command_column - 1;

// Helpers for the rows ----------------------------------------------------------------

SourcePosition position_of(script::CharacterOrigin origin) {
  return {origin.line, origin.column};
}

// Item i in the map and entry i in the compiled script belong together, and the helpers here use
// one index for both.
SourcePosition entry_position(const Inspection& in, std::size_t i) {
  return position_of(item_origin(in, i));
}

const script::Entry& entry_of(const Inspection& in, std::size_t i) {
  return in.script.entries[i];
}

// A text of the script or the record, set off from the sentence around it.
std::string quoted(std::string_view text) {
  return joined({"`", visible(text), "`"});
}

std::string item_quoted(const Inspection& in, std::size_t i) {
  return quoted(item_text(in, i));
}

// What zel makes of entry i, as the end of a sentence.
std::string does(const Inspection& in, std::size_t i) {
  // Entries before piece_count are placed, and the entry at piece_count is the one that stops the
  // run. With piece_count 3, entries 0 to 2 get their usual words, entry 3 is the stop, and entry
  // 4 and later ones are never reached.
  if (in.plan.stop != script::StopCause::none && i == in.plan.piece_count) {
    return "the stop `Error in script-file` at the first record";
  }
  if (in.plan.stop != script::StopCause::none && i > in.plan.piece_count) {
    return "nothing, as the run stops before it";
  }
  return entry_words(entry_of(in, i));
}

// Goes by the item's first character, not by the kind of its entry, so a quote after a leading
// blank does not make a literal here.
bool is_literal_item(const Inspection& in, std::size_t i) {
  return item_text(in, i).starts_with(script::quote);
}

bool starts_blank(std::string_view item) {
  return !item.empty() && (item.front() == ' ' || item.front() == '\t');
}

std::string_view without_leading_blanks(std::string_view item) {
  // For an item of blanks alone the search returns npos, and substr would throw on that. The
  // smaller of npos and the size gives an empty view instead.
  return item.substr(std::min(item.find_first_not_of(" \t"), item.size()));
}

// A plain item whose leading blanks or tabs change what zel makes of it.
bool blanks_matter(std::string_view item) {
  const std::string_view rest = without_leading_blanks(item);
  // With nothing after the blanks there is no second reading to compare with, so such an item is
  // not reported.
  if (rest.empty()) return false;
  if (rest.front() == script::quote) return true;  // a literal, were it not for them
  // Compiling the item with and without its blanks keeps harmless ones quiet: only a difference in
  // what the two entries do counts.
  return !script::does_the_same(script::compile_item(item), script::compile_item(rest));
}

bool digits_and_blanks(std::string_view number) {
  // An empty number, or one of blanks alone, passes as well, so not_a_number does not report it. A
  // tab does not pass.
  return std::all_of(number.begin(), number.end(), [](char c) { return c == ' ' || is_digit(c); });
}

// An item that another row explains: by how it begins, or by a comment mark in it.
bool explained_elsewhere(std::string_view item) {
  // Keeps one slip from being reported twice. In `5!x`, for example, the number rows stay silent
  // and leave the item to comment-not-in-column-1.
  return item.empty() || starts_blank(item) || item.front() == script::item_end ||
         item.starts_with("\xef\xbb\xbf") ||
         item.find(script::comment_mark) != std::string_view::npos;
}

// Returns the first of the item's numbers that wanted accepts, in the order written_numbers gives
// them. The number rows call it in both condition and message with the same predicate, so the
// message quotes the very number that set off the warning.
std::optional<std::string_view> first_number_matching(const Inspection& in, std::size_t i,
                                                      bool (*wanted)(std::string_view)) {
  const std::string_view item = item_text(in, i);
  if (is_literal_item(in, i) || explained_elsewhere(item)) return std::nullopt;
  const script::WrittenNumbers written = script::written_numbers(item);
  for (std::size_t k = 0; k < written.count; ++k) {
    if (wanted(written.numbers[k])) return written.numbers[k];
  }
  return std::nullopt;
}

bool too_long_number(std::string_view number) {
  // Blanks count towards the length, because they take up room in the field too: `12` followed by
  // two blanks is four characters and too long. Something like `12x4` belongs to not_a_number, and
  // no number satisfies both tests.
  return digits_and_blanks(number) && number.size() > 3;
}
bool not_a_number(std::string_view number) {
  return !digits_and_blanks(number);
}

// The length of a literal item that can be placed.
std::optional<std::int32_t> literal_length(const Inspection& in, std::size_t i) {
  const script::Entry& entry = entry_of(in, i);
  if (!is_literal_item(in, i) || entry.kind != script::EntryKind::literal) return std::nullopt;
  if (entry.stop != script::StopCause::none) return std::nullopt;
  return entry.width;
}

// The directive's three characters, and whether the third is the comma that ended its line.
bool directive_is_clean(const Inspection& in) {
  const auto& origins = in.map.directive_origins;
  return origins[2].line_end && origins[2].line == origins[0].line;
}

// Needs compile_stop to hold a message, as do the two other compile-stop helpers below.
std::string compile_stop_words(const Inspection& in) {
  if (*in.compile_stop == missing_quote_message) {
    return "zel stops with `Error missing \"` before any record: this literal opens with a "
           "double quote and a comma, or is a lone double quote at the end, and no double quote "
           "follows it before the end of the script";
  }
  // One stop message covers two limits, and the number of items begun tells them apart. If item
  // 201 was begun, the table was full; otherwise the joined text was too long.
  if (in.map.items_begun > script::entry_table_size) {
    return "zel stops with `Error in script-file` before any record: a script holds at most "
           "200 items, and this is item 201";
  }
  return "zel stops with `Error in script-file` before any record: the joined script text "
         "(every line but the comments, with a comma after each) passes 1024 characters here";
}

SourcePosition compile_stop_position(const Inspection& in) {
  // For a missing quote or a full table, the item begun last is the one at fault: with 201 begun,
  // that is index 200. The test for at least one item keeps the index from going below zero.
  if (in.map.items_begun > 0 && (*in.compile_stop == missing_quote_message ||
                                 in.map.items_begun > script::entry_table_size)) {
    return entry_position(in, in.map.items_begun - 1);
  }
  return {in.map.lines_read, 1};  // the line the loader could not fit
}

// Counts no entries after a compile stop, so the entry rows have no subjects and an incomplete
// table is not described. The byte-order-mark message uses it too, to know whether there is a
// first item to quote.
std::size_t entry_count(const Inspection& in) {
  return in.compile_stop ? 0 : in.script.entry_count;
}

std::string_view fix_for_compile_stop(const Inspection& in) {
  if (*in.compile_stop == missing_quote_message) {
    return "Close the literal with a second double quote, or remove the lone double quote.";
  }
  return "Shorten the script: at most 200 items and 1024 characters joined.";
}

std::string_view fix_for_first_record_stop(const Inspection& in) {
  // The row that calls this has already ruled out StopCause::none, so the default advice about
  // numbers is not given for a run without a stop.
  switch (in.plan.stop) {
    case script::StopCause::literal_too_long:
      return "Split the text into literals of at most 20 characters each.";
    case script::StopCause::line_too_long:
      return "Break the output line with a line break item, or take fewer columns.";
    case script::StopCause::not_a_range:
      return "Write the first column before the last, as in 5:9.";
    default:
      return "Write the item's numbers with digits only, at most three each.";
  }
}

// The table ---------------------------------------------------------------------------

constexpr Check checks[] = {
    {"blank-before-item", Scope::entry,
     [](const Inspection& in, std::size_t i) -> std::optional<SourcePosition> {
       if (!starts_blank(item_text(in, i)) || !blanks_matter(item_text(in, i))) {
         return std::nullopt;
       }
       return entry_position(in, i);
     },
     [](const Inspection& in, std::size_t i) {
       // blanks_matter has turned away an item of blanks alone, so rest has a first character to
       // look at.
       const std::string_view rest = without_leading_blanks(item_text(in, i));
       return joined({"The item ", item_quoted(in, i),
                      " begins with a blank or tab, which zel does not skip, so zel reads it as: ",
                      does(in, i), "; without them, ", quoted(rest), " would give ",
                      rest.front() == script::quote ? std::string("a literal")
                                                    : entry_words(script::compile_item(rest)),
                      "."});
     },
     "Remove the blanks and tabs before the item."},

    {"comma-before-item", Scope::entry,
     [](const Inspection& in, std::size_t i) -> std::optional<SourcePosition> {
       if (!item_text(in, i).starts_with(script::item_end)) return std::nullopt;
       return entry_position(in, i);
     },
     [](const Inspection& in, std::size_t i) {
       return joined(
           {"An empty script line or two commas in a row leave a comma at the start of the item ",
            item_quoted(in, i), ", so zel reads it as: ", does(in, i), "."});
     },
     "Delete the empty line or the extra comma."},

    {"comment-not-in-column-1", Scope::entry,
     [](const Inspection& in, std::size_t i) -> std::optional<SourcePosition> {
       const std::string_view item = item_text(in, i);
       const std::size_t mark = item.find(script::comment_mark);
       // Inside a literal a `!` is ordinary text.
       if (is_literal_item(in, i) || mark == std::string_view::npos) return std::nullopt;
       // The item's first counts characters of the joined text from 1, while origins is indexed
       // from 0. With first 7 and the mark at offset 2, the position comes from origins[8], which
       // is the mark's own place and not the start of the item.
       return position_of(
           in.map.origins[static_cast<std::size_t>(in.map.items[i].first - 1) + mark]);
     },
     [](const Inspection& in, std::size_t i) {
       return joined(
           {"Only a line that begins with `!` is a comment, so this `!` is part of the item ",
            item_quoted(in, i), ", which zel reads as: ", does(in, i), "."});
     },
     "Put the comment on a line of its own, with `!` in column 1."},

    {"literal-over-20", Scope::entry,
     [](const Inspection& in, std::size_t i) -> std::optional<SourcePosition> {
       const std::optional<std::int32_t> length = literal_length(in, i);
       // A literal of exactly 20 characters is kept whole and gives no warning; the first length
       // reported is 21.
       if (!length || *length <= static_cast<std::int32_t>(kept_literal)) return std::nullopt;
       return entry_position(in, i);
     },
     [](const Inspection& in, std::size_t i) {
       const std::string_view item = item_text(in, i);
       const auto length = static_cast<std::size_t>(*literal_length(in, i));
       // Counts the characters past the 20th that come out changed, and a short literal may end
       // before the overwritten stretch does. A length of 23 gives 3, as long as
       // literal_overwritten_end is at least 23, and the message then speaks of characters 21 to
       // 23. The condition has made sure that the length is above 20, so that side of the
       // subtraction cannot wrap.
       const std::size_t replaced =
           std::min(length, script::literal_overwritten_end) - kept_literal;
       const script::Entry& entry = entry_of(in, i);
       // The two quoted texts start at different offsets. The item still has its opening quote, so
       // its 21st character of text is at offset 21, while the entry holds the text alone and has
       // that character at offset 20.
       return joined({"Only 20 characters of a literal are kept as written: its characters 21 to ",
                      kept_literal + replaced, ", ",
                      quoted(item.substr(1 + kept_literal, replaced)), ", come out as ",
                      quoted(std::string_view(entry.characters.data() + kept_literal, replaced)),
                      "."});
     },
     "Split the text into literals of at most 20 characters each."},

    {"number-over-3-characters", Scope::entry,
     [](const Inspection& in, std::size_t i) -> std::optional<SourcePosition> {
       if (!first_number_matching(in, i, too_long_number)) return std::nullopt;
       return entry_position(in, i);
     },
     [](const Inspection& in, std::size_t i) {
       return joined({"A number field holds three characters, so ",
                      quoted(*first_number_matching(in, i, too_long_number)),
                      " runs out of it and zel reads the item ", item_quoted(in, i),
                      " as: ", does(in, i), "."});
     },
     "Write every number with at most three digits: no column or width past 999 can be written."},

    {"not-a-number", Scope::entry,
     [](const Inspection& in, std::size_t i) -> std::optional<SourcePosition> {
       if (!first_number_matching(in, i, not_a_number)) return std::nullopt;
       return entry_position(in, i);
     },
     [](const Inspection& in, std::size_t i) {
       return joined({"The item ", item_quoted(in, i), " holds ",
                      quoted(*first_number_matching(in, i, not_a_number)),
                      " where a number belongs, and zel reads it as: ", does(in, i), "."});
     },
     "Separate items with commas and write numbers with digits only."},

    {"empty-range", Scope::entry,
     [](const Inspection& in, std::size_t i) -> std::optional<SourcePosition> {
       const script::Entry& entry = entry_of(in, i);
       // Matches only a last column exactly one below the first, as in 5:4, where the width is 4 -
       // 5 + 1 = 0. A range that runs further back, such as 9:5, is not matched here.
       if (!script::places_columns(entry) || !entry.first_column || !entry.last_column ||
           *entry.last_column != *entry.first_column - 1) {
         return std::nullopt;
       }
       // With an overlong number the compiled columns may differ from those written, so
       // number-over-3-characters explains the item instead.
       if (first_number_matching(in, i, too_long_number)) return std::nullopt;
       return entry_position(in, i);
     },
     [](const Inspection& in, std::size_t i) {
       return joined({"The last column comes before the first, so zel reads the item ",
                      item_quoted(in, i), " as: ", does(in, i), "."});
     },
     "Write the first column before the last, as in 5:9."},

    {"literal-never-closed", Scope::entry,
     [](const Inspection& in, std::size_t i) -> std::optional<SourcePosition> {
       if (!in.map.items[i].unclosed) return std::nullopt;
       return entry_position(in, i);
     },
     [](const Inspection& in, std::size_t i) {
       return joined(
           {"No double quote directly before a comma or a line end closes this literal, so it "
            "takes the rest of the script as its text: ",
            does(in, i), "."});
     },
     "End the literal with a double quote at the end of its line or right before a comma."},

    {"literal-opens-with-quote-comma", Scope::entry,
     [](const Inspection& in, std::size_t i) -> std::optional<SourcePosition> {
       if (!in.map.items[i].passes_over) return std::nullopt;
       return entry_position(in, i);
     },
     [](const Inspection& in, std::size_t i) {
       return joined(
           {"A literal whose first two characters are a double quote and a comma (an empty "
            "literal among them) runs to the next double quote and passes over the two "
            "characters after it: ",
            does(in, i), "."});
     },
     "Drop the empty literal, or begin the literal's text with a character other than a comma."},

    {"separator-next-to-literal", Scope::entry,
     [](const Inspection& in, std::size_t i) -> std::optional<SourcePosition> {
       // A separator stands between two pieces, so a script with a single entry has none next to
       // its literal.
       if (!in.script.separator.given || entry_count(in) < 2) return std::nullopt;
       if (entry_of(in, i).kind != script::EntryKind::literal) return std::nullopt;
       return entry_position(in, i);
     },
     [](const Inspection& in, std::size_t i) {
       return joined({"Under the K directive the separator ",
                      quoted(std::string_view(&in.script.separator.character, 1)),
                      " goes between every two pieces, so it also stands next to the literal ",
                      item_quoted(in, i), "."});
     },
     "If no separator belongs there, drop the K directive and write each separator as a literal."},

    {"directive-takes-a-character", Scope::script,
     [](const Inspection& in, std::size_t) -> std::optional<SourcePosition> {
       if (!in.map.directive || directive_is_clean(in)) return std::nullopt;
       return position_of(in.map.directive_origins[0]);
     },
     [](const Inspection& in, std::size_t) {
       const auto& text = in.map.directive_text;
       const script::CharacterOrigin lost = in.map.directive_origins[2];
       const std::string separator = in.map.directive_origins[1].line_end
                                         ? "the comma that ends its line"
                                         : quoted(std::string_view(&text[1], 1));
       return joined(
           {"The K directive always takes three characters, the letter, the separator and ",
            "one more, so the separator is ", separator, " and ",
            quoted(std::string_view(&text[2], 1)), " at ", lost.line, ":", lost.column,
            (lost.line_end ? ", the comma ending that line," : ""), " is lost."});
     },
     "Write K and the separator alone on the first line, as in `K;`."},

    {"byte-order-mark", Scope::script,
     [](const Inspection& in, std::size_t) -> std::optional<SourcePosition> {
       if (!in.hidden.byte_order_mark) return std::nullopt;
       return SourcePosition{1, 1};
     },
     [](const Inspection& in, std::size_t) {
       std::string effect;
       if (entry_count(in) > 0) {
         effect = joined({", so zel reads ", item_quoted(in, 0), " as: ", does(in, 0)});
       }
       return joined(
           {"The script file begins with a byte-order mark, whose three bytes become part "
            "of the first line",
            effect, "."});
     },
     "Save the script without a byte-order mark."},

    {"carriage-return-in-line", Scope::cut_line,
     [](const Inspection& in, std::size_t i) -> std::optional<SourcePosition> {
       const CutLine& cut = in.hidden.cut_lines[i];
       // The cut line's column can be larger than a 32-bit position holds. Clamping keeps a huge
       // column at the top of the range, where a plain cast would wrap it to a small one and sort
       // the warning into the wrong place.
       return SourcePosition{
           cut.line, static_cast<std::uint32_t>(std::min<std::uint64_t>(cut.column, UINT32_MAX))};
     },
     [](const Inspection& in, std::size_t i) {
       const CutLine& cut = in.hidden.cut_lines[i];
       std::string message = joined(
           {"A carriage return ends the script line where it stands, so the rest of the line, ",
            quoted(cut.rest), cut.rest_cut ? " and more" : "", ", is ignored."});
       // Not every cut line need be in the list, and more_cut_lines counts the others. Only the
       // message for the last listed line mentions them, so the count appears once.
       if (i + 1 == in.hidden.cut_lines.size() && in.hidden.more_cut_lines > 0) {
         append_joined(message, {" ", in.hidden.more_cut_lines,
                                 " more lines after this one are cut the same way."});
       }
       return message;
     },
     "End each script line with a line feed alone or with a carriage return directly before it."},

    {"stop-before-records", Scope::script,
     [](const Inspection& in, std::size_t) -> std::optional<SourcePosition> {
       if (!in.compile_stop) return std::nullopt;
       return compile_stop_position(in);
     },
     [](const Inspection& in, std::size_t) {
       return joined({compile_stop_words(in), "."});
     },
     "", fix_for_compile_stop},

    {"stop-at-first-record", Scope::script,
     [](const Inspection& in, std::size_t) -> std::optional<SourcePosition> {
       // A compile stop belongs to stop-before-records, so the two stop rows never warn together.
       if (in.compile_stop || in.plan.stop == script::StopCause::none) return std::nullopt;
       return entry_position(in, in.plan.piece_count);
     },
     [](const Inspection& in, std::size_t) {
       const std::size_t i = in.plan.piece_count;
       // Entries are counted from 1 in what the user reads, hence i + 1.
       return joined({"zel stops with `Error in script-file` when the first record reaches entry ",
                      i + 1, ", ", item_quoted(in, i), ": ",
                      stop_words(entry_of(in, i), in.plan.stop), "."});
     },
     "", fix_for_first_record_stop},
};

std::size_t subject_count(const Inspection& in, Scope scope) {
  switch (scope) {
    case Scope::entry:
      return entry_count(in);
    case Scope::script:
      // A script row is asked once, with an index its functions leave unused.
      return 1;
    case Scope::cut_line:
      return in.hidden.cut_lines.size();
  }
  return 0;
}

}  // namespace

// Collects the warnings row by row, in table order, and only then puts them in script order. The
// sort works on one number per warning and yields indexes, so the warnings themselves are moved
// just once.
std::vector<Warning> find_warnings(const ScriptInspection& inspection) {
  std::vector<Warning> warnings;
  for (const Check& check : checks) {
    for (std::size_t i = 0; i < subject_count(inspection, check.scope); ++i) {
      if (const std::optional<SourcePosition> at = check.condition(inspection, i)) {
        // A row with fix_for leaves its fix empty, so the function has to be preferred here.
        const std::string_view fix = check.fix_for ? check.fix_for(inspection) : check.fix;
        warnings.push_back({*at, check.name, check.message(inspection, i), fix});
      }
    }
  }
  std::vector<std::uint64_t> keys;
  keys.reserve(warnings.size());
  constexpr unsigned column_bits = 32;  // by line, then by column: each a half of the key
  for (const Warning& warning : warnings) {
    keys.push_back(std::uint64_t{warning.at.line} << column_bits | warning.at.column);
  }
  std::vector<Warning> ordered;
  ordered.reserve(warnings.size());
  // Moving relies on key_order naming each index once; a repeated index would put an already
  // emptied warning into the result.
  for (const std::size_t k : key_order(keys)) ordered.push_back(std::move(warnings[k]));
  return ordered;
}

// The names come from the same table that find_warnings runs, so a new row shows up in the
// --list-checks output without a change here.
std::vector<std::string_view> check_names() {
  std::vector<std::string_view> names;
  for (const Check& check : checks) names.push_back(check.name);
  return names;
}

}  // namespace zel::check
