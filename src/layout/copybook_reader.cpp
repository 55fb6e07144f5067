#include "layout/copybook_reader.h"

namespace zel {

bool looks_like_copybook(std::string_view /*text*/) {
  return false;
}

Layout read_copybook(std::string_view /*text*/) {
  throw LayoutError{0, "expected a layout table: copybooks are not read yet"};
}

}  // namespace zel
