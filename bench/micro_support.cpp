/*
 * Gives the benchmarks input through real file handles, so the tool's own reader does the work.
 * Bytes go once into an anonymous memory file, which is rewound at each attach. A job's script
 * takes the same path into a run's entry table, while the run's output handle is /dev/null.
 */
#include "micro_support.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "io/line_input.h"
#include "script/compiled_script.h"

namespace zel::bench {

MemoryFile::MemoryFile(std::string_view bytes) : handle_(memfd_create("zel-bench", 0)) {
  if (handle_ < 0) throw std::runtime_error("memfd_create failed");
  // A write may take fewer bytes than asked, so each turn resumes at the first unwritten byte.
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t count = write(handle_, bytes.data() + written, bytes.size() - written);
    if (count <= 0) throw std::runtime_error("write to memory file failed");
    written += static_cast<std::size_t>(count);
  }
}

MemoryFile::~MemoryFile() {
  close(handle_);
}

void MemoryFile::attach(InputFile& file) const {
  // Filling the file or an earlier pass moves the handle's offset; without the rewind a pass would
  // start there and miss lines.
  lseek(handle_, 0, SEEK_SET);
  attach_input(file, platform::OpenedFile{platform::Handle{handle_}, {}}, "memory");
}

std::string made_up_records(std::size_t columns, std::size_t count) {
  constexpr std::string_view characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghij 0123456789 .-";
  std::uint32_t state = 12345;
  std::string records;
  records.reserve((columns + 1) * count);
  for (std::size_t record = 0; record < count; ++record) {
    for (std::size_t column = 0; column < columns; ++column) {
      state = state * 1664525u + 1013904223u;
      // The low bits of this kind of generator repeat after short periods, so the upper 16 choose
      // among the 51 characters.
      records += characters[(state >> 16) % characters.size()];
    }
    records += '\n';
  }
  return records;
}

std::unique_ptr<Run> quiet_run() {
  // One handle for the whole process: the library calls each benchmark several times.
  static const int null_output = open("/dev/null", O_WRONLY);
  if (null_output < 0) throw std::runtime_error("cannot open /dev/null");
  auto run = std::make_unique<Run>();
  run->output.stream.handle = platform::Handle{null_output};
  return run;
}

void compile_job_script(Run& run, std::string_view job) {
  const std::string path = std::string(ZEL_JOBS_DIR) + "/" + std::string(job) + "/script.zel";
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  const MemoryFile script(text.str());
  script.attach(run.script_file);
  compile_script_file(run.script_file, run.script_line, run.script_text, run.script);
  // The run outlives this function, so it must not keep the number of a closed handle.
  run.script_file.handle = platform::no_handle;  // the memory file closes here
}

}  // namespace zel::bench
