#include "transform/record_transformer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "io/early_end.h"
#include "io/line_input.h"
#include "io/output_line_writer.h"
#include "io/stop_messages.h"
#include "platform/compiler.h"
#include "text/fixed_text.h"
#include "text/small_copy.h"
#include "transform/counter.h"
#include "transform/record_plan.h"

namespace zel::script {

namespace {

// What the loop carries from record to record: the line being assembled in the output and
// the two counters, which run on over the whole data file. A counter that nothing shows is
// not kept up: it could only be seen in a line.
struct Transformation {
  OutputLines& output;
  char* line;
  Counter record_number;
  Counter line_number;
  bool counts_lines;
};

// Inlined: it runs once a line, and a call costs more than its work.
ZEL_ALWAYS_INLINE void complete_line(Transformation& state, std::size_t length) {
  if (state.counts_lines) count_one(state.line_number);
  finish_line(state.output, length);
  state.line = begin_line(state.output, step_prefix_size);
}

// Record columns from + 1 to from + count of a record that may end before them; the columns
// past its end are blanks.
void place_columns_of_short_record(char* to, std::string_view record, std::size_t from,
                                   std::size_t count) {
  const std::size_t inside = std::min(count, record.size() - std::min(from, record.size()));
  if (inside > 0) std::memcpy(to, record.data() + from, inside);
  std::memset(to + inside, blank, count - inside);
}

// One record's lines by the plan's steps. A record that holds every column the plan reads
// needs no test of its length; a shorter one tests it at every record step.
template <bool record_may_be_short>
void transform_record(Transformation& state, const RecordPlan& plan, std::string_view record) {
  const std::array<const char*, 4> sources{record.data(), plan.blanks.data(),
                                           state.record_number.text.data(),
                                           state.line_number.text.data()};
  for (const PlanStep& step : plan_steps(plan)) {
    char* to = state.line + step.at;
    std::memcpy(to, step.prefix.data(), step_prefix_size);
    to += step.prefix_length;
    if constexpr (record_may_be_short) {
      if (step.source == StepSource::record && step.action != StepAction::complete_line) {
        place_columns_of_short_record(to, record, step.from, step.length);
        continue;
      }
    }
    const char* const from = sources[static_cast<std::size_t>(step.source)] + step.from;
    switch (step.action) {
      case StepAction::place_prefix:
        break;
      case StepAction::copy_1_to_3:
        copy_1_to_3(to, from, step.length);
        break;
      case StepAction::copy_4_to_7:
        copy_4_to_7(to, from, step.length);
        break;
      case StepAction::copy_8_to_16:
        copy_8_to_16(to, from, step.length);
        break;
      case StepAction::copy_17_to_32:
        copy_17_to_32(to, from, step.length);
        break;
      case StepAction::copy_longer:
        std::memcpy(to, from, step.length);
        break;
      case StepAction::complete_line:
        complete_line(state, step.length);
        break;
      case StepAction::stop:
        throw Stop{script_error_message};
    }
  }
}

}  // namespace

void transform_records(const RecordPlan& plan, InputFile& data_file, std::span<char> record_buffer,
                       OutputLines& output) {
  Transformation state{
      output, begin_line(output, step_prefix_size), {}, {}, plan.shows_line_number};
  set_counter(state.record_number, 0);
  set_counter(state.line_number, 1);
  while (const std::optional<std::string_view> read = read_line(data_file, record_buffer)) {
    if (plan.shows_record_number) count_one(state.record_number);
    if (read->size() >= plan.columns_read) {
      transform_record<false>(state, plan, *read);
    } else {
      transform_record<true>(state, plan, *read);
    }
  }
}

}  // namespace zel::script
