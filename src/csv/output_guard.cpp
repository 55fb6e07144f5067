/*
 * Compares standard output with an input file the run has opened and words the refusal; nullopt
 * means that the run may go on.
 */
#include "csv/output_guard.h"

#include "csv/messages.h"
#include "text/joined_text.h"

namespace zel::csv {

std::optional<std::string> output_onto_input(platform::Handle output,
                                             const platform::OpenedFile& file,
                                             std::string_view what, std::string_view name,
                                             const Written& written) {
  platform::HandleFacts facts;
  if (!platform::describe_handle(output, facts)) return std::nullopt;
  // Only a regular file is compared, so a pipe passes here even when both ends share it.
  if (facts.kind != platform::FileKind::regular) return std::nullopt;
  if (!platform::same_file({output, facts.identity}, {}, file, name)) return std::nullopt;
  return joined({"zel-csv: standard output is the ", what, " ", shown_name(name), ", which the ",
                 written.what, " would harm; write ", written.pronoun, " to another file\n"});
}

}  // namespace zel::csv
