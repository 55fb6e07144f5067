/*
 * Appends pieces to a string after summing their sizes, so that one reservation covers the whole
 * call.
 */
#include "text/joined_text.h"

namespace zel {

void append_joined(std::string& out, std::initializer_list<TextPiece> pieces) {
  // Counts the text already there, as reserve takes the total; no piece may view out itself, whose
  // bytes reserve can move.
  std::size_t size = out.size();
  for (const TextPiece& piece : pieces) size += piece.text().size();
  out.reserve(size);
  for (const TextPiece& piece : pieces) out += piece.text();
}

void append_counted(std::string& out, std::uint64_t count, const Noun& noun) {
  if (count == 1) {
    append_joined(out, {count, " ", noun.one});
  } else if (noun.many.empty()) {
    append_joined(out, {count, " ", noun.one, "s"});
  } else {
    append_joined(out, {count, " ", noun.many});
  }
}

}  // namespace zel
