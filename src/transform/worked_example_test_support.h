// The worked example the tests share: one record through every kind of entry.
#pragma once

#include <string_view>

namespace zel::test_support {

// Range 1 to 3, the literal ab, record number in 3, line break, quoted range 5 to 6, line
// number in 2, with the semicolon between the pieces.
inline constexpr std::string_view worked_script = "K;\n1:3\n\"ab\"\n@3\n\\\nm5:6\n%2\n";
inline constexpr std::string_view worked_data = "ABCDEFG\n";
inline constexpr std::string_view worked_output = "ABC;ab;  1;\r\n;\"EF\"; 2\r\n";

}  // namespace zel::test_support
