// The evaluation of records: a job's script compiled once, then the record loop over a file in
// memory, output to /dev/null. Per record, with the line input and the output writes included.
#include <benchmark/benchmark.h>

#include <string_view>

#include "micro_support.h"
#include "transform/record_plan.h"
#include "transform/record_transformer.h"

namespace zel::bench {
namespace {

constexpr std::size_t records_per_pass = 4096;

void BM_transform_records(benchmark::State& state, std::string_view job, std::size_t columns) {
  const MemoryFile data(made_up_records(columns, records_per_pass));
  const auto run = quiet_run();
  compile_job_script(*run, job);
  derive_record_plan(run->script, run->plan);
  for (auto _ : state) {
    data.attach(run->data_file);
    transform_records(run->plan, run->data_file, run->record, run->output);
  }
  state.counters["per_record"] = benchmark::Counter(
      static_cast<double>(records_per_pass),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_transform_records, csv, "csv", 120);
BENCHMARK_CAPTURE(BM_transform_records, labels, "labels", 120);
BENCHMARK_CAPTURE(BM_transform_records, short, "short", 20);
BENCHMARK_CAPTURE(BM_transform_records, wide, "wide", 1024);

}  // namespace
}  // namespace zel::bench
