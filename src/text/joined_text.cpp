#include "text/joined_text.h"

namespace zel {

void append_joined(std::string& out, std::initializer_list<TextPiece> pieces) {
  std::size_t size = out.size();
  for (const TextPiece& piece : pieces) size += piece.text().size();
  out.reserve(size);
  for (const TextPiece& piece : pieces) out += piece.text();
}

}  // namespace zel
