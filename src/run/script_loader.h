// Joins the script file's lines into the script text, one comma after each, and takes the
// separator from a leading K directive.
#pragma once

namespace zel {

struct Run;

void load_script(Run& run);

}  // namespace zel
