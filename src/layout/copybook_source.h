// The words of a copybook's source, in fixed or free format, each with where it stands.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zel::layout {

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

// What a fault of the source itself (a literal left open) does: throw its LayoutError, or pass
// unnoticed where only the words matter, as in telling a copybook from a table.
enum class SourceFaults { thrown, passed_over };

// Fixed format by columns: 1-6 a sequence area of any bytes, 7 the indicator (* and / a
// comment line, D a debugging line, left out as a compiler does without debugging mode, -
// a continuation), 8-72 the code, the rest of the line ignored however long. Free format where
// a >>SOURCE FORMAT FREE directive says so from there on, or where a line before any directive
// holds code before column 8: in column 7 a character no indicator is, or a level number and
// the word after it both within columns 1-7 (as "01 REC."). Tabs go to the next of the
// stops every 8 columns; an end-of-file mark (Ctrl-Z) and NUL padding at the end are dropped.
// In either format *> starts a comment to the line's end; in free format a line that begins
// with * or / is a comment line too, as no entry begins so.
std::vector<CopybookToken> copybook_tokens(std::string_view text,
                                           SourceFaults faults = SourceFaults::thrown);

}  // namespace zel::layout
