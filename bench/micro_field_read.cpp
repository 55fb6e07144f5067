// The field read: a number taken from three columns of an entry, once per entry and run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/integer_field.h"

namespace zel::bench {
namespace {

// What the script compiler writes (digits behind blanks), and other forms a field may hold.
constexpr std::array<std::string_view, 6> field_texts = {"  7", " 38", "120", "   ", " -5", "#FF"};
// Enough fields a pass that the loop around them costs little per field.
constexpr std::size_t fields_per_pass = 64;

void BM_read_field(benchmark::State& state) {
  const std::string_view text = field_texts[static_cast<std::size_t>(state.range(0))];
  std::array<std::array<char, number_field_width>, fields_per_pass> fields;
  for (auto& field : fields) std::copy(text.begin(), text.end(), field.begin());
  std::string label = "\"";
  label.append(text).push_back('"');
  state.SetLabel(label);
  for (auto _ : state) {
    // The fields count as changed, so every pass reads them all again.
    benchmark::DoNotOptimize(fields);
    std::int32_t sum = 0;
    for (const auto& field : fields) sum += read_field(field).value_or(0);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["per_field"] = benchmark::Counter(
      static_cast<double>(fields_per_pass),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_read_field)->DenseRange(0, field_texts.size() - 1);

}  // namespace
}  // namespace zel::bench
