// The characters that shape a script, shared by the loader, the parser and the transformer.
#pragma once

namespace zel {

inline constexpr char comment_mark = '!';
inline constexpr char item_end = ',';
inline constexpr char quote = '"';
inline constexpr char colon = ':';

}  // namespace zel
