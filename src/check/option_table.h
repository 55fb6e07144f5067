// zel-check's options, each defined once (see text/option_rows.h).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "text/option_rows.h"

namespace zel::check {

// Where --help's sentences begin.
inline constexpr std::size_t option_sentence_column = 13;

// The headings the options are listed under, in --help and the manual page.
namespace option_group {
inline constexpr std::string_view data_file = "The data file";
inline constexpr std::string_view other = "Other";
}  // namespace option_group

inline constexpr std::array<OptionRow, 7> option_rows = {{
    {.name = "-n",
     .value = " N",
     .group = option_group::data_file,
     .help = "show the first N records of data-file (5 by default)"},
    {.name = "--scan",
     .group = option_group::data_file,
     .help = "read every record of data-file, and count each kind of trouble for a CSV\n"
             "reader with the first three records that have it"},
    {.name = "--help", .group = option_group::other, .help = "show this help"},
    {.name = "--version", .group = option_group::other, .help = "show the version"},
    {.name = "--list-checks",
     .group = option_group::other,
     .help = "print the name of every warning and of every kind of data trouble, one a\n"
             "line"},
    {.name = "-h", .group = option_group::other},
    // What follows is a file, even where it begins with a hyphen.
    {.name = "--", .group = option_group::other},
}};

// The items of the manual page's options section, in the order of the rows.
inline constexpr std::array<OptionManualItem, 6> option_manual_items = {{
    {"-n", "Ar count",
     R"(Show the first
.Ar count
records of
.Ar data-file ;
5 when not given.
Fewer are shown when their output lines would not fit in the room of the
preview, and it says so.
With 0, no record is shown, and the preview says that none was asked for;
a data file whose first 64 KiB hold no line feed gives no whole record,
and the preview says that too.)"},
    {"--scan", "",
     R"(Read every record of
.Ar data-file ,
which must be given, and report its data trouble as described under
.Sx The scan ;
.Fl n
does not go with it.)"},
    {"--help", ", Fl h", R"(Show a summary of the usage and exit.)"},
    {"--version", "", R"(Show the version and exit.)"},
    {"--list-checks", "",
     R"(Print the name of every warning
.Pq see Sx The warnings ,
then of every kind of data trouble
.Pq see Sx The scan ,
one a line, and exit.
It takes no other argument.)"},
    {"--", "",
     R"(End the options; a file name after it may begin with
.Ql \- .)"},
}};

}  // namespace zel::check
