// Turns every record of the data file into output lines by the entry table.
#pragma once

namespace zel {

struct Run;

// Returns at the end of the data file; a number that cannot be read ends the run.
void transform_records(Run& run);

}  // namespace zel
