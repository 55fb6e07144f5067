// Texts joined from pieces in one step: a message of many pieces built by one call rather than
// by a chain of concatenations, each of which makes a string of its own.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace zel {

void append_joined(std::string& out, std::initializer_list<std::string_view> pieces);

inline std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  append_joined(text, pieces);
  return text;
}

}  // namespace zel
