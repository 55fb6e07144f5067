// zel-check's options, each defined once (see text/option_rows.h).
#pragma once

#include <array>
#include <cstddef>

#include "text/option_rows.h"

namespace zel::check {

// Where --help's sentences begin.
inline constexpr std::size_t option_sentence_column = 13;

inline constexpr std::array<OptionRow, 7> option_rows = {{
    {"-n", " N", OptionValue::needed, "show the first N records of data-file (5 by default)", {}},
    {"--scan",
     {},
     OptionValue::none,
     "read every record of data-file, and count each kind of trouble for a CSV\n"
     "reader with the first three records that have it",
     {}},
    {"--help", {}, OptionValue::none, "show this help", {}},
    {"--version", {}, OptionValue::none, "show the version", {}},
    {"--list-checks",
     {},
     OptionValue::none,
     "print the name of every warning and of every kind of data trouble, one a\n"
     "line",
     {}},
    {"-h", {}, OptionValue::none, {}, {}},
    // What follows is a file, even where it begins with a hyphen.
    {"--", {}, OptionValue::none, {}, {}},
}};

}  // namespace zel::check
