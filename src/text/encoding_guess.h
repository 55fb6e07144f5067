// Which encoding bytes that did not read are most likely in, so a message can name the option
// that reads them: Latin-1 or cp1252 text read as UTF-8, or EBCDIC text read as ASCII.
#pragma once

#include <optional>
#include <string_view>

#include "text/code_pages.h"

namespace zel {

// EBCDIC (as cp037, whose letters, digits and blank the other EBCDIC pages share) where the
// bytes are mostly EBCDIC letters, digits and blanks and hardly any ASCII ones; otherwise
// Latin-1 where every byte above ASCII is a Latin-1 character, cp1252 where the others are
// cp1252's; nothing where no encoding stands out.
std::optional<Encoding> likely_encoding(std::string_view bytes);

}  // namespace zel
