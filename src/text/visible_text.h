// Bytes as the tools show them to a person: control bytes and bytes above 0x7E spelled out, so that
// a tab, a NUL or a stray carriage return can be seen and counted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

// "\r", "\0", "\t", "\n", "\x1a" and so on; every other byte as it is.
std::string visible(std::string_view bytes);
void append_visible(std::string& out, char byte);

// The same, but valid UTF-8 characters from U+00A0 on are kept as they are, so names and values
// in other scripts stay readable while C0 and C1 control characters are still spelled out.
std::string visible_utf8(std::string_view bytes);

// Bytes shown under a column ruler: where each byte's column starts on the screen.
struct Shown {
  std::string text;
  std::vector<std::size_t> starts;  // display offset of column c + 1
};
Shown show(std::string_view bytes);

// Two lines, each after indent: the tens, their number ending above column 10, 20, ...; then
// the ones.
void append_ruler(std::string& out, const Shown& shown, std::string_view indent);

}  // namespace zel
