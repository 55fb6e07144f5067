// What the micro-benchmarks share: files held in memory, records made up on the spot, and a
// run set up as the tool sets one up, its output going to /dev/null.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "zel/run_state.h"

namespace zel::bench {

// A file in memory, read through the tool's own line input like a file on disk.
class MemoryFile {
 public:
  explicit MemoryFile(std::string_view bytes);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Back at the first byte, as if just opened.
  void attach(InputFile& file) const;

 private:
  int handle_;
};

// count records of length columns each, line feed ended; the same bytes every time.
std::string made_up_records(std::size_t columns, std::size_t count);

// A run whose output goes to /dev/null. Heap-allocated: a Run holds its buffers inline.
std::unique_ptr<Run> quiet_run();

// Loads and compiles bench/jobs/JOB/script.zel into the run's entry table.
void compile_job_script(Run& run, std::string_view job);

}  // namespace zel::bench
