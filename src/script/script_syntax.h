// The characters that shape a script, shared by the loader, the parser and the transformer.
#pragma once

namespace zel::script {

inline constexpr char comment_mark = '!';
inline constexpr char item_end = ',';
inline constexpr char quote = '"';
inline constexpr char colon = ':';
// Before a range, it quotes the range; the parser takes it in either case.
inline constexpr char quoting_mark = 'm';

}  // namespace zel::script
