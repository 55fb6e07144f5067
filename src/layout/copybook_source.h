// The words of a copybook's source, in fixed or free format, each with where it stands.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

enum class TokenKind {
  word,     // a name, a keyword, a number or a picture string
  literal,  // a quoted literal, with its quotes (and any X, N or Z before them)
  period,   // the period that ends an entry
};

struct CopybookToken {
  TokenKind kind = TokenKind::word;
  std::string text;
  std::size_t line = 1;    // from 1
  std::size_t column = 1;  // from 1, as the line holds it, sequence area included
};

// Fixed format where every line holds what fixed format has: columns 1-6 digits or blanks and
// an indicator (blank, *, /, -, D) in column 7; free format otherwise. In fixed format only
// columns 8-72 are read, * and / in column 7 make a comment line, D a debugging line (left
// out, as a compiler does without debugging mode), and - continues the line before. In either
// format *> starts a comment to the line's end.
std::vector<CopybookToken> copybook_tokens(std::string_view text);

}  // namespace zel
