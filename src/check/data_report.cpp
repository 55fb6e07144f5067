/*
 * Turns findings about the data into sentences, from one table of phrases with a row for each kind
 * of trouble. The preview asks for one line per kind under a record, while the scan asks for
 * counts, first places, effect and fix over the whole file. Both look the row up by the kind's
 * number and pass its phrases through filled, which puts in the separator and columns of the
 * script at hand. Nothing is printed here: each function appends to the caller's string.
 */
#include "check/data_report.h"

#include "text/joined_text.h"
#include "text/visible_text.h"

namespace zel::check {

namespace {

// The phrases are set into fixed sentences, so their form matters. what and effect are fragments
// without a full stop, because "; " or ". First: " follows them in the scan's report; fix is
// complete, with its own full stop.
struct KindWords {
  std::string_view name;
  std::string_view what;  // after "with"
  std::string_view effect;
  std::string_view fix;
};

// In the order of DataKind. $S stands for the separator, $N for the last column read, $R for
// it in words.
constexpr std::array<KindWords, data_kind_count> kind_words = {{
    {"quote-in-quoted-piece", "a double quote inside a quoted piece",
     "the quote ends the field early, so a CSV reader splits the row there or refuses the file",
     "Clean the column, take it without quotes, or convert the file with zel-csv, which "
     "doubles such quotes."},
    {"separator-in-unquoted-piece", "the separator $S inside a piece without quotes",
     "the row gets more fields than the others",
     "Quote the column (m before the range), or choose a separator the data never holds."},
    {"nul-byte", "a NUL byte inside a piece",
     "many CSV readers end the field there or refuse the file",
     "Remove the NUL bytes from the data, or leave those columns out."},
    {"not-utf8", "bytes above 0x7F that are not valid UTF-8, as a Latin-1 letter is",
     "a reader that expects UTF-8 refuses them or shows a replacement character",
     "Convert the file with zel-csv and its --encoding option (latin1, cp1252, ...), which "
     "writes UTF-8."},
    {"control-byte", "a control byte (tab, escape, DEL, ...) inside a piece",
     "a reader keeps it in the field, where it is seldom meant",
     "Look at the data where it stands."},
    {"utf8", "bytes above 0x7F that form valid UTF-8",
     "a reader that expects UTF-8 reads them as they are",
     "Nothing, if the reader expects UTF-8; else convert the output."},
    {"padding-in-quoted-piece", "padding blanks inside a quoted piece",
     "the blanks become part of the text field",
     "Trim the fields afterwards, or convert the file with zel-csv, which drops them."},
    {"short-record", "fewer than $N columns, where the script reads column $N",
     "blanks stand in for the columns the record lacks",
     "Nothing, if blanks are right there; else look at the records."},
    {"long-record", "bytes past the last column the script reads ($R)",
     "those columns do not reach the output", "Read the columns too, if they belong there."},
    {"number-past-7-digits", "a record or line number past 9999999",
     "zel shows the number as asterisks",
     "Split the data file, or number the lines once they are written."},
}};

// The enum value is the row number, so a kind added or moved in DataKind needs the same change in
// kind_words. The compiler does not notice a swapped order, and a missing row at the end would
// just be empty.
const KindWords& words_of(DataKind kind) {
  return kind_words[static_cast<std::size_t>(kind)];
}

// $S and $N filled in.
std::string filled(std::string_view text, const DataRules& rules) {
  std::string out;
  // Copies the text character by character and replaces the two-character marks, skipping the
  // second character of each. A $ at the very end, or before another letter, is copied as it is.
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '$' && k + 1 < text.size() && text[k + 1] == 'S') {
      append_joined(out, {"`", visible(std::string_view(&rules.separator_character, 1)), "`"});
      ++k;
    } else if (text[k] == '$' && k + 1 < text.size() && text[k + 1] == 'N') {
      // With 80 columns read, "fewer than $N columns" becomes "fewer than 80 columns".
      out += std::to_string(rules.columns_read);
      ++k;
    } else if (text[k] == '$' && k + 1 < text.size() && text[k + 1] == 'R') {
      // A script that reads no column has no last one to name, so $R gives "none" instead of
      // "column 0".
      out +=
          rules.columns_read == 0 ? std::string("none") : joined({"column ", rules.columns_read});
      ++k;
    } else {
      out += text[k];
    }
  }
  return out;
}

// Follows breaks_a_reader, so a kind that does not break a reader is a note, however often it
// occurs.
std::string severity(DataKind kind) {
  return breaks_a_reader(kind) ? "warning" : "note";
}

// "column 12 (entry 2)", "column 12", "entry 2"
std::string spot_text(const Spot& spot) {
  // Columns and entries count from 1, which leaves 0 to mean that this part is not given.
  std::string entry = joined({"entry ", spot.entry});
  if (spot.column == 0) return entry;
  const std::string where = joined({"column ", spot.column});
  return spot.entry == 0 ? where : joined({where, " (", entry, ")"});
}

}  // namespace

std::string_view data_kind_name(DataKind kind) {
  return words_of(kind).name;
}

void append_record_findings(std::string& out, const DataRules& rules,
                            const RecordFindings& findings, std::string_view indent) {
  // Lines come out in the order of DataKind, not by column. There is one spot for each kind, so a
  // second quote in the same record adds no line.
  for (std::size_t k = 0; k < data_kind_count; ++k) {
    const auto kind = static_cast<DataKind>(k);
    if (!has(findings, kind)) continue;
    const Spot& spot = findings.spots[k];
    append_joined(out, {indent, spot_text(spot), ": ", severity(kind), " [", words_of(kind).name,
                        "]: ", filled(words_of(kind).what, rules), "\n"});
  }
}

// data_name goes into the text as given, so the caller must have made it printable, as
// append_data_scan does with visible.
void append_scan_findings(std::string& out, std::string_view data_name, const DataRules& rules,
                          const DataTally& tally) {
  append_joined(out, {"\n", data_name, ": ", counted(tally.records, "record"), " read\n"});
  for (std::size_t k = 0; k < data_kind_count; ++k) {
    const KindTally& found = tally.kinds[k];
    if (found.records == 0) continue;
    const auto kind = static_cast<DataKind>(k);
    const KindWords& words = words_of(kind);
    append_joined(out, {data_name, ": ", severity(kind), " [", words.name,
                        "]: ", counted(found.records, "record"), " with ",
                        filled(words.what, rules), "; ", filled(words.effect, rules), ". First: "});
    // first holds only the earliest records, while found.records counts them all. With 2 found,
    // both are listed; with 500, the list ends at shown_records_per_kind.
    const std::size_t shown = std::min<std::uint64_t>(found.records, shown_records_per_kind);
    for (std::size_t s = 0; s < shown; ++s) {
      const RecordSpot& first = found.first[s];
      // The separator goes in front of each record but the first, as in "First: record 3 column 12
      // (entry 2); record 9 column 12 (entry 2)."
      append_joined(out, {s == 0 ? "" : "; ", "record ", first.record});
      if (const std::string where = spot_text(first.spot); !where.empty())
        append_joined(out, {" ", where});
    }
    append_joined(out, {".\n    fix: ", filled(words.fix, rules), "\n"});
  }
}

// The doubled backslashes print as single ones, so the reader sees a tr command that can be typed
// as shown. append_data_scan decides when this applies; nothing is tested here.
void append_carriage_return_lines(std::string& out, std::string_view data_name) {
  out += std::string(data_name) +
         ": warning [cr-line-ends]: its lines end in a carriage return alone, with no line feed "
         "in the file; zel reads it all as one record, cut at the first carriage return.\n"
         "    fix: Turn each carriage return into a line feed first (tr '\\r' '\\n'), or "
         "convert the file with zel-csv, which reads such lines.\n";
}

// append_data_scan leaves this out when zel stops at the first record or the lines end in carriage
// returns alone, and writes a closing line of its own, since a count of breaking records would not
// tell the main trouble. An empty file gets the second sentence, with 0 records.
void append_scan_verdict(std::string& out, std::string_view data_name, const DataTally& tally) {
  if (tally.breaking_records > 0) {
    append_joined(out, {data_name, ": a CSV reader breaks on ", tally.breaking_records, " of its ",
                        counted(tally.records, "record"), ".\n"});
  } else {
    append_joined(out, {data_name, ": nothing in its ", counted(tally.records, "record"),
                        " breaks a CSV reader.\n"});
  }
}

}  // namespace zel::check
