#include "transform/record_transformer.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "io/early_end.h"
#include "io/line_input.h"
#include "io/output_line_writer.h"
#include "script/compiled_script.h"
#include "support/test_support.h"
#include "transform/record_plan.h"
#include "transform/worked_example_test_support.h"

namespace zel::script {
namespace {

using test_support::CapturedHandle;
using test_support::TempFolder;

using test_support::worked_data;
using test_support::worked_script;

// The parts of a run the transformer works on; too big for the stack.
struct Parts {
  InputFile script_file;
  InputFile data_file;
  OutputLines output;
  std::array<char, script_line_size> script_line;
  std::array<char, script_text_size> script_text;
  std::array<char, record_width> record;
  CompiledScript script;
  RecordPlan plan;
};

class RecordTransformer : public testing::Test {
 protected:
  // Compiles the script and transforms the data; the output is in the stream, not flushed.
  void transform(std::string_view script, std::string_view data) {
    script_name_ = folder_.write("script", script);
    data_name_ = folder_.write("data", data);
    test_support::open_into(parts_->script_file, script_name_);
    test_support::open_into(parts_->data_file, data_name_);
    compile_script_file(parts_->script_file, parts_->script_line, parts_->script_text,
                        parts_->script);
    derive_record_plan(parts_->script, parts_->plan);
    transform_records(parts_->plan, parts_->data_file, parts_->record, parts_->output);
  }

  std::string written() {
    CapturedHandle captured(folder_, "stdout");
    parts_->output.stream.handle = captured.handle();
    flush_output(parts_->output.stream);
    return captured.bytes();
  }

  void TearDown() override {
    test_support::close_input(parts_->script_file);
    test_support::close_input(parts_->data_file);
  }

  TempFolder folder_;
  std::unique_ptr<Parts> parts_ = std::make_unique<Parts>();
  std::string script_name_;
  std::string data_name_;
};

// The last line's line end is the run's to write, at its end.
TEST_F(RecordTransformer, WorkedExample) {
  transform(worked_script, worked_data);
  EXPECT_EQ(written(), "ABC;ab;  1;\r\n;\"EF\"; 2");
  EXPECT_TRUE(parts_->output.any_written);
}

TEST_F(RecordTransformer, AnEntryThatDoesNotReadStopsAfterTheLinesBeforeIt) {
  // The third entry's last column is no number.
  try {
    transform("1:3\n\\\n1:x\n", worked_data);
    ADD_FAILURE() << "no stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.message, "Error in script-file");
  }
  EXPECT_EQ(written(), "ABC");
}

TEST_F(RecordTransformer, NoRecordsNoLines) {
  transform("1:3,1:x\n", "");
  EXPECT_EQ(written(), "");
  EXPECT_FALSE(parts_->output.any_written);
}

}  // namespace
}  // namespace zel::script
