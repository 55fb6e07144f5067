// zel-csv's options, each defined once: the parser takes from here which options need a value,
// --help's list of options is made from here, and the manual page's check reads the names.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zel::csv {

enum class OptionValue {
  none,
  needed,        // after "=" or as the next argument
  after_equals,  // optional, and only after "=": the option alone keeps its own meaning
};

struct OptionRow {
  std::string_view name;
  std::string_view value;  // as --help writes it after the name: " N", "[=FORM]" or nothing
  OptionValue takes;
  // --help's sentence, its lines without their indent. Empty where the option is told in the
  // sentence of the option told_with names, or, told_with empty too, where --help leaves it out.
  std::string_view help;
  std::string_view told_with;
};

inline constexpr std::array<OptionRow, 35> option_rows = {{
    {"--encoding",
     " E",
     OptionValue::needed,
     "the data's encoding: utf-8 (the default), latin1, cp1252, cp437,\n"
     "cp850, or EBCDIC: cp037 (US, Canada), cp273 (Germany, Austria),\n"
     "cp277 (Denmark, Norway), cp278 (Finland, Sweden), cp280 (Italy),\n"
     "cp284 (Spain, Latin America), cp285 (UK), cp297 (France),\n"
     "cp500 (international), cp871 (Iceland), cp1047 (Unix), and\n"
     "cp1140 to cp1149: 037, 273, 277, 278, 280, 284, 285, 297, 500\n"
     "and 871 with the euro sign",
     {}},
    {"--bytes",
     {},
     OptionValue::none,
     "UTF-8 data's columns are bytes; by default they are characters",
     {}},
    {"--record-length",
     " N",
     OptionValue::needed,
     "records of N bytes with no line end (a copybook's length for EBCDIC);\n"
     "counts: each as long as its variable tables' counts make it",
     {}},
    {"--rdw",
     "[=FORM]",
     OptionValue::after_equals,
     "records each after a 4-byte record descriptor word: big (the\n"
     "default), little, big-exclusive or little-exclusive (a length that\n"
     "does not count the word); not with --record-length",
     {}},
    {"--bdw",
     {},
     OptionValue::none,
     "blocks of such records, each after a block descriptor word",
     {}},
    {"--length-field",
     " F",
     OptionValue::needed,
     "records each as long as its field F says; --length-plus K adds K",
     {}},
    {"--length-plus", " K", OptionValue::needed, {}, "--length-field"},
    {"--file-header",
     " N",
     OptionValue::needed,
     "read past N bytes before the first record; --file-trailer N, after\n"
     "the last",
     {}},
    {"--file-trailer", " N", OptionValue::needed, {}, "--file-header"},
    {"--skip",
     " N",
     OptionValue::needed,
     "the first N lines (or records of --record-length, --rdw) are not records",
     {}},
    {"--comment",
     " TEXT",
     OptionValue::needed,
     "lines that begin with TEXT are not records; messages count every line",
     {}},
    {"--copybook",
     {},
     OptionValue::none,
     "read the layout file as a copybook, whatever it looks like",
     {}},
    {"--comp-5-little-endian",
     {},
     OptionValue::none,
     "a copybook's COMP-5 items lowest byte first, as PCs write them",
     {}},
    {"--ieee-float",
     {},
     OptionValue::none,
     "COMP-1 and COMP-2 as IEEE 754, not hexadecimal floating point",
     {}},
    {"--output-dir",
     " DIR",
     OptionValue::needed,
     "write each record type's rows to DIR/TYPE.csv, in one pass",
     {}},
    {"--record-type", " NAME", OptionValue::needed, "write the rows of that record type alone", {}},
    {"--skip-unknown",
     {},
     OptionValue::none,
     "count records of no record type rather than stop at the first",
     {}},
    {"--keep-blanks",
     {},
     OptionValue::none,
     "keep the blanks around text fields (and quote the field)",
     {}},
    {"--quote-text",
     {},
     OptionValue::none,
     "quote every text field; --quote-all quotes every field",
     {}},
    {"--quote-all", {}, OptionValue::none, {}, "--quote-text"},
    {"--delimiter",
     " C",
     OptionValue::needed,
     "the field delimiter, one character (\\t for a tab); a comma by default",
     {}},
    {"--lf", {}, OptionValue::none, "end rows with LF instead of CR LF", {}},
    {"--no-header",
     {},
     OptionValue::none,
     "no header row; --header writes only the header row",
     {}},
    {"--header", {}, OptionValue::none, {}, "--no-header"},
    {"--null",
     " TOKEN",
     OptionValue::needed,
     "write a value of TOKEN as an empty field, in every field (repeatable)",
     {}},
    {"--decimal-comma",
     {},
     OptionValue::none,
     "read numbers as 1.234,56 where the layout gives no number format",
     {}},
    {"--bad",
     "=stop",
     OptionValue::needed,
     "stop at the first bad value (the default); --bad=keep writes its bytes\n"
     "as they stand, --bad=empty an empty field, and both list them at the end",
     {}},
    {"--explain",
     {},
     OptionValue::none,
     "show the fields, the header row and the first records with their values",
     {}},
    {"--infer", {}, OptionValue::none, "draft a layout from the records of data-file", {}},
    {"--script", {}, OptionValue::none, "print the zel script that writes the layout's fields", {}},
    {"-n",
     " N",
     OptionValue::needed,
     "records shown by --explain (5 by default) or read by --infer (all)",
     {}},
    {"--help", {}, OptionValue::none, "show this help; --version shows the version", {}},
    {"--version", {}, OptionValue::none, {}, "--help"},
    {"-h", {}, OptionValue::none, {}, {}},
    // What follows is a file, even where it begins with a hyphen.
    {"--", {}, OptionValue::none, {}, {}},
}};

// The row of the option of that name, or none.
const OptionRow* option_row(std::string_view name);

// --help's list of options: each with its own sentence on a line of its own, the sentences in
// a column.
void append_option_lines(std::string& out);

}  // namespace zel::csv
