// zel-csv's options, each defined once (see text/option_rows.h).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "text/option_rows.h"

namespace zel::csv {

// Where --help's sentences begin.
inline constexpr std::size_t option_sentence_column = 21;

// The headings the options are listed under, in --help and the manual page.
namespace option_group {
// Heads the eleven rows from --encoding to --comment, which settle how the file's bytes are cut
// into records. Some exclude one another, as --rdw and --record-length do, and the rows say so
// just in their sentences. --length-plus and --file-trailer have no sentences of their own:
// told_with names --length-field and --file-header, whose help tells of them, so a change to
// either is made in the other row's text. A trailer also needs records of known length, because a
// line end does not tell the last record from what follows it.
inline constexpr std::string_view reading = "Reading the data file";
// Heads --jobs and --byte-range, which divide the work without changing the rows that come out. A
// record belongs to the range its first byte lies in, so neighbouring ranges share a bound and
// neither lose nor repeat a record. With 0:1000 and 1000: a record of 80 bytes that begins at 990
// is written whole by the first range, and one that begins at 1000 by the second. The header row
// must come from the range at 0 alone, or the joined outputs would hold it twice.
inline constexpr std::string_view threads = "Threads and ranges";
// Heads seven rows, from --copybook to --parent-key. --segment and --parent-key are told of in the
// help of --segment-field and --segment-children, so both partners must keep naming them. Two
// names are too long for the gap before the sentences: --comp-5-little-endian has 22 characters,
// 24 with the indent, which is not below 21, so its help starts on the next line, as does that of
// --segment-children. --segment-field with its value comes to 19 and is filled up with two blanks.
inline constexpr std::string_view copybooks = "Copybooks and segments";
// Heads three rows for layouts that tell records apart by type. --output-dir and --record-type
// work together: with both, one type's file is written. --skip-unknown decides which text of
// messages.cpp applies, the message that stops the run at the first unknown record or the note
// that counts them, and the first of these names the option, so a new name must be changed there
// too. --record-type with its value takes 20 columns with the indent, which leaves a single blank
// before its sentence; one more letter would move the sentence to the next line.
inline constexpr std::string_view record_types = "Files of several record types";
// Heads four rows on how the values of fields are read and written. The three choices of --bad
// share one row, whose value is "=stop" with its own equals sign, because the help joins name and
// value with nothing between them; other rows begin their value with a blank for the same reason.
// The advice after a bad value spells out --bad=keep and --bad=empty, and the summary words its
// first line by the same choice, so a change to these choices reaches messages.cpp as well.
inline constexpr std::string_view values = "Values";
// Heads six rows that shape the rows written, shown as four entries in the help, since --quote-all
// is told with --quote-text and --header with --no-header. The last two contradict each other and
// cannot be given together. The manual bars digits, signs and the point as delimiters because
// numbers and dates are written with them: with a point as the delimiter, 1234.56 would fall apart
// into the fields 1234 and 56. The help of --delimiter doubles its backslash so that a backslash
// and a t are printed, not a tab.
inline constexpr std::string_view output = "The CSV written";
// Heads the modes that replace the conversion, --explain, --infer and --script, and -n, which is
// no mode but sets how many records the first two take. Its default depends on the mode, 5 records
// for --explain and all for --infer, so one fixed default would be wrong for one of them. The
// modes differ in the files they need as well: --infer takes the data file alone, as the layout is
// its result, while --explain can do without the data file.
inline constexpr std::string_view instead = "Instead of converting";
// Heads --help, --version, -h and the "--" that ends the options. The last two have neither help
// nor told_with, so the help skips them and no row is named as telling of them, yet option_row
// still finds them by name. -h has no item of its own in the manual either: it stands in the
// heading of --help, which is why there are 41 rows and 40 manual items.
inline constexpr std::string_view other = "Other";
}  // namespace option_group

// option_row compares whole names and returns a pointer into this table, or null, so a value
// joined on, as in --rdw=little, must be cut off before the search. The help prints rows in this
// order and skips those with empty help; a line break in a help text is followed by 21 blanks, so
// the texts need no indent of their own. A new row needs the array's size raised, a place among
// the rows of its group, and a manual item at the matching place. Too large a size would leave a
// row without a name.
inline constexpr std::array<OptionRow, 41> option_rows = {{
    {.name = "--encoding",
     .value = " E",
     .group = option_group::reading,
     .help = "the data's encoding: utf-8 (the default), latin1, cp1252, cp437,\n"
             "cp850, or EBCDIC: cp037 (US, Canada), cp273 (Germany, Austria),\n"
             "cp277 (Denmark, Norway), cp278 (Finland, Sweden), cp280 (Italy),\n"
             "cp284 (Spain, Latin America), cp285 (UK), cp297 (France),\n"
             "cp500 (international), cp871 (Iceland), cp1047 (Unix), and\n"
             "cp1140 to cp1149: 037, 273, 277, 278, 280, 284, 285, 297, 500\n"
             "and 871 with the euro sign"},
    {.name = "--bytes",
     .group = option_group::reading,
     .help = "UTF-8 data's columns are bytes; by default they are characters"},
    {.name = "--record-length",
     .value = " N",
     .group = option_group::reading,
     .help = "records of N bytes with no line end (a copybook's length for EBCDIC);\n"
             "counts: each as long as its variable tables' counts make it"},
    {.name = "--rdw",
     .value = "[=FORM]",
     .group = option_group::reading,
     .help = "records each after a 4-byte record descriptor word: big (the\n"
             "default), little, big-exclusive or little-exclusive (a length that\n"
             "does not count the word); not with --record-length"},
    {.name = "--bdw",
     .group = option_group::reading,
     .help = "blocks of such records, each after a block descriptor word"},
    {.name = "--length-field",
     .value = " F",
     .group = option_group::reading,
     .help = "records each as long as its field F says; --length-plus K adds K"},
    {.name = "--length-plus",
     .value = " K",
     .group = option_group::reading,
     .told_with = "--length-field"},
    {.name = "--file-header",
     .value = " N",
     .group = option_group::reading,
     .help = "read past N bytes before the first record; --file-trailer N, after\n"
             "the last"},
    {.name = "--file-trailer",
     .value = " N",
     .group = option_group::reading,
     .told_with = "--file-header"},
    {.name = "--skip",
     .value = " N",
     .group = option_group::reading,
     .help = "the first N lines (or records of --record-length, --rdw) are not records"},
    {.name = "--comment",
     .value = " TEXT",
     .group = option_group::reading,
     .help = "lines that begin with TEXT are not records; messages count every line"},
    {.name = "--jobs",
     .value = " N",
     .group = option_group::threads,
     .help = "convert on N threads; by default one a processor where data-file is a\n"
             "regular file, one for standard input or another pipe"},
    {.name = "--byte-range",
     .value = " S:E",
     .group = option_group::threads,
     .help = "only the records that begin at byte S to E-1 of the data file (E left\n"
             "out: to its end), numbered as in the whole file; the header row only\n"
             "where S is 0, so the outputs of consecutive ranges join into one\n"
             "run's output"},
    {.name = "--copybook",
     .group = option_group::copybooks,
     .help = "read the layout file as a copybook, whatever it looks like"},
    {.name = "--comp-5-little-endian",
     .group = option_group::copybooks,
     .help = "a copybook's COMP-5 items lowest byte first, as PCs write them"},
    {.name = "--ieee-float",
     .group = option_group::copybooks,
     .help = "COMP-1 and COMP-2 as IEEE 754, not hexadecimal floating point"},
    {.name = "--segment-field",
     .value = " F",
     .group = option_group::copybooks,
     .help = "a copybook's segment id field; --segment VALUE=RECORD (repeatable)\n"
             "makes the 01 record or REDEFINES item a value selects a record type"},
    {.name = "--segment",
     .value = " VALUE=RECORD",
     .group = option_group::copybooks,
     .told_with = "--segment-field"},
    {.name = "--segment-children",
     .value = " PARENT=CHILD,...",
     .group = option_group::copybooks,
     .help = "segments below another; --parent-key FIELD (repeatable) a parent's\n"
             "field its children's rows begin with, from its last record"},
    {.name = "--parent-key",
     .value = " FIELD",
     .group = option_group::copybooks,
     .told_with = "--segment-children"},
    {.name = "--output-dir",
     .value = " DIR",
     .group = option_group::record_types,
     .help = "write each record type's rows to DIR/TYPE.csv, in one pass"},
    {.name = "--record-type",
     .value = " NAME",
     .group = option_group::record_types,
     .help = "write the rows of that record type alone"},
    {.name = "--skip-unknown",
     .group = option_group::record_types,
     .help = "count records of no record type rather than stop at the first"},
    {.name = "--keep-blanks",
     .group = option_group::values,
     .help = "keep the blanks around text fields (and quote the field)"},
    {.name = "--null",
     .value = " TOKEN",
     .group = option_group::values,
     .help = "write a value of TOKEN as an empty field, in every field (repeatable)"},
    {.name = "--decimal-comma",
     .group = option_group::values,
     .help = "read numbers as 1.234,56 where the layout gives no number format"},
    {.name = "--bad",
     .value = "=stop",
     .group = option_group::values,
     .help = "stop at the first bad value (the default); --bad=keep writes its bytes\n"
             "as they stand, --bad=empty an empty field, and both list them at the end"},
    {.name = "--quote-text",
     .group = option_group::output,
     .help = "quote every text field; --quote-all quotes every field"},
    {.name = "--quote-all", .group = option_group::output, .told_with = "--quote-text"},
    {.name = "--delimiter",
     .value = " C",
     .group = option_group::output,
     .help = "the field delimiter, one character (\\t for a tab); a comma by default"},
    {.name = "--lf", .group = option_group::output, .help = "end rows with LF instead of CR LF"},
    {.name = "--no-header",
     .group = option_group::output,
     .help = "no header row; --header writes only the header row"},
    {.name = "--header", .group = option_group::output, .told_with = "--no-header"},
    {.name = "--explain",
     .group = option_group::instead,
     .help = "show the fields, the header row and the first records with their values"},
    {.name = "--infer",
     .group = option_group::instead,
     .help = "draft a layout from the records of data-file"},
    {.name = "--script",
     .group = option_group::instead,
     .help = "print the zel script that writes the layout's fields"},
    {.name = "-n",
     .value = " N",
     .group = option_group::instead,
     .help = "records shown by --explain (5 by default) or read by --infer (all)"},
    {.name = "--help",
     .group = option_group::other,
     .help = "show this help; --version shows the version"},
    {.name = "--version", .group = option_group::other, .told_with = "--help"},
    {.name = "-h", .group = option_group::other},
    // What follows is a file, even where it begins with a hyphen.
    {.name = "--", .group = option_group::other},
}};

// The items of the manual page's options section, in the order of the rows.
inline constexpr std::array<OptionManualItem, 40> option_manual_items = {{
    {"--encoding", "Ar E",
     R"(Read the data file's bytes in the encoding
.Ar E :
.Li utf-8
(the default),
.Li latin1 ,
.Li cp1252 ,
.Li cp437 ,
.Li cp850 ,
the EBCDIC pages
.Li cp037 ,
.Li cp273 ,
.Li cp277 ,
.Li cp278 ,
.Li cp280 ,
.Li cp284 ,
.Li cp285 ,
.Li cp297 ,
.Li cp500 ,
.Li cp871 ,
.Li cp1047
and
.Li cp1140
to
.Li cp1149 ,
or one of the other names listed under
.Sx Encodings .)"},
    {"--bytes", "",
     R"(Count a layout's columns in UTF-8 data as bytes, for a file written with
fields of so many bytes; by default they are characters.
The other encodings have one byte a column either way; see
.Sx The layout file .)"},
    {"--record-length", "Ar N",
     R"(Records of exactly
.Ar N
bytes with no line ends, from 1 to 1048576; see
.Sx Records .
.Fl \-record-length Li counts
reads records with no line ends, each as long as the counts of its
variable tables make it.)"},
    {"--rdw", "Ns Op = Ns Ar form",
     R"(Records each after a record descriptor word of the form
.Li big ,
.Li little ,
.Li big-exclusive
or
.Li little-exclusive ;
see
.Sx Records .
It cannot be given with
.Fl \-record-length .)"},
    {"--bdw", "",
     R"(Blocks of records after descriptor words, each after a block descriptor
word; see
.Sx Records .)"},
    {"--length-field", "Ar name",
     R"(Records each as long as its field
.Ar name
says.)"},
    {"--length-plus", "Ar K",
     R"(Add
.Ar K
bytes, from \-1048576 to 1048576, to the value of the length field.)"},
    {"--file-header", "Ar N",
     R"(Read past the first
.Ar N
bytes of the file.)"},
    {"--file-trailer", "Ar N",
     R"(Leave out the last
.Ar N
bytes of the file, from 0 to 32768.)"},
    {"--skip", "Ar N",
     R"(The first
.Ar N
lines of the data file are not records; see
.Sx Records .
Under
.Fl \-record-length
or
.Fl \-rdw ,
the first
.Ar N
records.)"},
    {"--comment", "Ar TEXT",
     R"(Lines of the data file that begin with
.Ar TEXT
are not records.
It cannot be given with
.Fl \-record-length ,
.Fl \-rdw
or an EBCDIC encoding.)"},
    {"--jobs", "Ar N",
     R"(Convert on
.Ar N
threads, from 1 to 256.
By default one a processor the process may run on where the data file is a
regular file, and one where it is standard input or another pipe; one
always where standard output is a terminal, whose rows go out as they are
made.
The output, the messages, the notes and the exit status are those of one
thread: the rows are written in the order of the records, a bad value stops
the run at the first one in the file with nothing after its record written,
and the memory taken grows with
.Ar N ,
not with the size of the file.
A layout with record types, and
.Fl \-explain ,
convert on one thread.)"},
    {"--byte-range", "Ar START : Ns Ar END",
     R"(Only the records whose first byte lies at byte
.Ar START
to
.Ar END
less one of the data file, counted from 0;
.Ar END
left out is the end of the file.
A line begins at the start of the file or after a line end, a record of
.Fl \-record-length
where its length puts it, and a record with a descriptor word at its word,
or at its block's word where it is the first of a block.
A data file named on the command line is entered near
.Ar START :
the lines and the records of
.Fl \-record-length
before it are not read, and the lines before it are counted only where a
message names a record.
Blocks of
.Fl \-bdw
records are passed by their block descriptor words where
.Fl \-skip
is not given, records of
.Fl \-rdw
alone are framed from the start of the file, and standard input is read from
its start; what comes before the range is not checked.
Either way
.Fl \-skip ,
.Fl \-file-header ,
how lines end and the record numbers in messages are those of the whole file.
Only the range that begins at 0 writes the header row (unless
.Fl \-no-header
is given) and tells of a byte-order mark, so the outputs of consecutive
ranges, joined in order, are the output of one run over the whole file; a
bad value stops the range it lies in, and a summary of kept bad values and
the notes of unread columns count the records of the range.
It cannot be given with
.Fl \-output-dir
or
.Fl \-infer .)"},
    {"--copybook", "",
     R"(Read the layout file as a COBOL copybook, whatever it looks like.
A layout file is taken as one anyway when it holds level numbers and PIC
clauses.)"},
    {"--comp-5-little-endian", "",
     R"(Read a copybook's
.Li COMP-5
items lowest byte first, as PCs and most machines but mainframes store
them;
.Li COMP ,
.Li COMP-4
and
.Li BINARY
stay big-endian.)"},
    {"--ieee-float", "",
     R"(Read a copybook's
.Li COMP-1
and
.Li COMP-2
items as IEEE 754 binary floating point, big-endian, rather than
hexadecimal floating point.)"},
    {"--segment-field", "Ar NAME",
     R"(For a copybook: the field whose value tells which segment a record is of.
See
.Sx Segments .)"},
    {"--segment", "Ar VALUE Ns = Ns Ar RECORD",
     R"(A record whose segment field holds
.Ar VALUE
is of the segment
.Ar RECORD ,
an 01 record or an item that
.Li REDEFINES
another or is redefined; repeatable, once for each value.)"},
    {"--segment-children", "Ar PARENT Ns = Ns Ar CHILD Ns Op , Ns Ar CHILD ...",
     R"(The segments
.Ar CHILD
stand below
.Ar PARENT ;
repeatable.)"},
    {"--parent-key", "Ar FIELD",
     R"(A field of a segment with children that the rows of the segments below it
carry from its last record, before their own fields; repeatable.)"},
    {"--output-dir", "Ar DIR",
     R"(For a layout of record types: write the rows of each type to the file
.Ar TYPE Ns .csv
in the folder
.Ar DIR ,
which is made if it is missing; a file of that name is replaced.
A file there that is the layout or the data file, by any name or link, is
refused before anything is made or written, with exit status 2.
With
.Fl \-record-type ,
only that type's file is written.
See
.Sx Record types .)"},
    {"--record-type", "Ar NAME",
     R"(For a layout of record types: write the rows of the type
.Ar NAME
alone; the other records are read and told apart, but not written.
With
.Fl \-header ,
write that type's header row.)"},
    {"--skip-unknown", "",
     R"(Count the records of none of the layout's record types rather than stop at
the first; the count and their first record numbers are noted on standard
error, and the exit status is 0 when every other record converted.)"},
    {"--keep-blanks", "",
     R"(Keep the blanks before and after the value of a text field, and quote the
field when it begins or ends with one.)"},
    {"--null", "Ar TOKEN",
     R"(Write a value of
.Ar TOKEN ,
without the blanks around it, as an empty field, in every field; printable
ASCII, such as
.Ql NA
or
.Ql -9999 .
It may be given more than once, and adds to the tokens of a field's
.Li null
column.)"},
    {"--decimal-comma", "",
     R"(Read every number field of characters whose layout gives it no
.Li format
as
.Li decimal-comma :
.Ql 1.234,56
is 1234.56.)"},
    {"--bad", "Ns = Ns Ar what",
     R"(What becomes of a bad value:
.Li stop ,
the default, stops the run at the first;
.Li keep
writes its bytes as they stand;
.Li empty
writes an empty field.
See
.Sx Bad values .)"},
    {"--quote-text", "", R"(Quote every text and raw field, and every name of the header row.)"},
    {"--quote-all", "", R"(Quote every field, and every name of the header row.)"},
    {"--delimiter", "Ar C",
     R"(Separate fields by the character
.Ar C
instead of a comma:
.Ql \&;
or
.Ql | ,
say, and
.Ql \e\&t
or
.Ql tab
for a tab.
It must be one ASCII character other than a digit,
.Ql + ,
.Ql \-
or
.Ql \&. ,
which numbers and dates are written with, a double quote, a carriage
return or a line feed.)"},
    {"--lf", "", R"(End rows with a line feed alone.)"},
    {"--no-header", "", R"(Write no header row: the rows of the records only.)"},
    {"--header", "",
     R"(Write the header row only; no data file is read, and none need be given.
It cannot be given with
.Fl \-no-header .)"},
    {"--explain", "",
     R"(Show the fields, the header row and the first records with their values,
as described under
.Sx The explanation ,
instead of converting.
The data file may be left out.)"},
    {"--infer", "",
     R"(Draft a layout from the records of the one file given, the data,
and write it to standard output in the
.Li name,first,last,type
form, for you to name its fields.)"},
    {"--script", "",
     R"(Write the zel script that gives the layout's fields, where it fits zel's
limits.)"},
    {"-n", "Ar N",
     R"(With
.Fl \-explain ,
show the first
.Ar N
records, 1 or more; 5 when not given.
With
.Fl \-infer ,
draft the layout from the first
.Ar N
records; from every record when not given.)"},
    {"--help", ", Fl h", R"(Show a summary of the usage and the options, and exit.)"},
    {"--version", "", R"(Show the version and exit.)"},
    {"--", "",
     R"(End the options: a file name after it may begin with
.Ql \- .)"},
}};

}  // namespace zel::csv
