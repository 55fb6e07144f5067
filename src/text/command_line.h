// The command line as one string, split into arguments by the tool's own rules, where the
// system hands the line over whole instead of as split arguments.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace zel {

// Whether a byte is the first of a two-byte character in the code page the line is in.
using LeadByteTest = bool (*)(unsigned char byte);

// The text after the command name, skipped as the system's own start-up skips it: a double
// quote starts or ends a quoted stretch, and the name ends at the first blank or tab outside
// one.
std::string_view after_command_name(std::string_view line, LeadByteTest is_lead_byte);

// Splits the text after the command name: blanks and tabs part arguments, double quotes group,
// backslashes count only before a double quote, a lead byte takes the byte after it unread,
// and a carriage return ends the text. The arguments' bytes are written to `bytes`, which
// holds at least text.size(); each argument is appended to `arguments` as a view into it.
void split_arguments(std::string_view text, LeadByteTest is_lead_byte, std::span<char> bytes,
                     std::vector<std::string_view>& arguments);

}  // namespace zel
