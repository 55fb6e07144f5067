// Bytes as zel-check shows them: control bytes and bytes above 0x7E spelled out, so that a
// tab, a NUL or a stray carriage return can be seen and counted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zel::check {

// "\r", "\0", "\t", "\n", "\x1a" and so on; every other byte as it is.
std::string visible(std::string_view bytes);
void append_visible(std::string& out, char byte);

// How many characters the byte takes when shown.
std::size_t visible_width(char byte);

}  // namespace zel::check
