// The texts of zel's stop messages, each written whole, trailing blanks included.
#pragma once

#include <string_view>

namespace zel {

inline constexpr std::string_view usage_message = "Usage: ZEL script-file data-file";
inline constexpr std::string_view script_open_message = "Can not open script-file";
inline constexpr std::string_view data_open_message = "Can not open data-file";
inline constexpr std::string_view missing_quote_message = "Error missing \" ";
inline constexpr std::string_view script_error_message = "Error in script-file";

}  // namespace zel
