// Output written onto a file the run reads would be read again, without end, and would harm
// the file: every mode that writes standard output refuses it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zel::csv {

// What would be written onto the file, and the word that stands for it: "rows", "them".
struct Written {
  std::string_view what;
  std::string_view pronoun;
};

// The message that refuses standard output, when it is the file: what the file is ("data
// file"), its name, and what would be written onto it.
std::optional<std::string> output_onto_input(platform::Handle output,
                                             const platform::OpenedFile& file,
                                             std::string_view what, std::string_view name,
                                             const Written& written);

}  // namespace zel::csv
