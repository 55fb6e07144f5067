// Line input alone: every line of a file in memory read into the record buffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "io/line_input.h"
#include "micro_support.h"

namespace zel::bench {
namespace {

void BM_read_line(benchmark::State& state) {
  const auto columns = static_cast<std::size_t>(state.range(0));
  // About a megabyte, whatever the line length.
  const std::size_t lines = std::max<std::size_t>(1, 1'000'000 / (columns + 1));
  const MemoryFile data(made_up_records(columns, lines));
  const auto run = quiet_run();
  for (auto _ : state) {
    data.attach(run->data_file);
    while (const auto line = read_line(run->data_file, run->record)) {
      benchmark::DoNotOptimize(line->data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lines * (columns + 1)));
  state.counters["per_line"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
// Short, customer and wide records, and lines longer than the read-ahead.
BENCHMARK(BM_read_line)->Arg(20)->Arg(120)->Arg(1024)->Arg(100'000);

}  // namespace
}  // namespace zel::bench
