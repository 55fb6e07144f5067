// What an entry does, in plain words, as the transformer will evaluate it.
#pragma once

#include <string>

#include "script/entry.h"

namespace zel::check {

// "columns 5-17 in double quotes", "literal `abc`, 3 characters", "line break", ...
std::string entry_words(const script::Entry& entry);

// Why an entry stops the run, as the end of a sentence: "its length ... does not fit".
std::string stop_words(const script::Entry& entry, script::StopCause cause);

}  // namespace zel::check
