#include "convert/typed_conversion.h"

#include <algorithm>

#include "layout/record_types.h"

namespace zel::layout {

std::unique_ptr<TypedTarget> plan_record_type(const Layout& layout, std::size_t type,
                                              const CsvStyle& style, OutputStream* output) {
  auto target = std::make_unique<TypedTarget>();
  target->layout = record_type_layout(layout, type);
  target->plan = plan_rows(target->layout, style);
  target->output = output;
  target->summary.bad_by_field.assign(target->plan.fields.size(), FieldTally{});
  return target;
}

void convert_typed_records(std::span<const RecordType> types,
                           std::span<const std::unique_ptr<TypedTarget>> targets,
                           const RecordSource& source, bool skip_unknown, UnknownTally& unknown,
                           ConversionRoom& room, std::size_t& current, CarriedKeys* carried) {
  std::size_t widest = 0;
  for (const std::unique_ptr<TypedTarget>& target : targets) {
    widest = std::max(widest, target->plan.field_bound);
  }
  room.scratch.resize(widest);
  // Every plan reads the records alike: the style is one.
  const RowPlan& reading = targets.front()->plan;
  begin_records(source, room);
  while (const std::optional<FramedRecord> record = next_record(reading, source, room)) {
    const std::uint64_t number = source.input->records;
    const std::size_t type = record_type_of(types, record->text);
    if (type == no_record_type) {
      if (!skip_unknown) {
        const std::string_view text = record->text;
        throw UnknownRecordStop{number, std::string(text.substr(0, shown_unknown_bytes)),
                                text.size() > shown_unknown_bytes};
      }
      if (unknown.count < unknown.first_records.size()) {
        unknown.first_records[unknown.count] = number;
      }
      ++unknown.count;
      continue;
    }
    TypedTarget& target = *targets[type];
    // A type written nowhere still keeps the keys of the records below it.
    const FramedRecord read =
        carried == nullptr ? *record : carried->pass(type, *record, number, target.plan);
    if (target.output == nullptr) {
      ++target.summary.records;
      continue;
    }
    current = type;
    convert_record(target.plan, target.layout.extent, read, number, *target.output, target.summary,
                   room);
  }
}

}  // namespace zel::layout
