#include "zel/run.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "support/test_support.h"
#include "transform/worked_example_test_support.h"

namespace zel {
namespace {

using test_support::CapturedHandle;
using test_support::TempFolder;

class RunTool : public testing::Test {
 protected:
  int run_with(std::string_view script_name, std::string_view data_name) {
    arguments_ = {std::string(script_name), std::string(data_name)};
    views_ = {arguments_[0], arguments_[1]};
    return run_zel(*run_, views_);
  }

  TempFolder folder_;
  std::unique_ptr<zel::Run> run_ = std::make_unique<zel::Run>();  // too big for the stack
  std::array<std::string, 2> arguments_;
  std::array<std::string_view, 2> views_;
};

TEST_F(RunTool, WorkedExampleInProcess) {
  CapturedHandle output(folder_, "stdout");
  run_->output.stream.handle = output.handle();
  const std::string script = folder_.write("s", test_support::worked_script);
  const std::string data = folder_.write("d", test_support::worked_data);
  EXPECT_EQ(run_with(script, data), 0);
  EXPECT_EQ(output.bytes(), test_support::worked_output);
}

TEST_F(RunTool, AStopAfterALine) {
  CapturedHandle output(folder_, "stdout");
  run_->output.stream.handle = output.handle();
  const std::string script = folder_.write("s", "1:3\n\\\n1:x\n");
  const std::string data = folder_.write("d", "ABCDEFG\n");
  EXPECT_EQ(run_with(script, data), 2);
  EXPECT_EQ(output.bytes(), "ABC\r\nError in script-file\r\n\r\n");
}

// Standard output and standard error on one file: the report comes after the prompt that
// was written before it.
TEST_F(RunTool, TheReportFollowsEarlierOutput) {
  CapturedHandle both(folder_, "both");
  run_->output.stream.handle = both.handle();
  run_->standard_error = both.handle();
  // The typed name opens, and its first read fails.
  const std::string typed = folder_.write("typed", "/proc/self/mem\n");
  platform::OpenedFile input;
  ASSERT_TRUE(platform::open_for_reading(typed, input));
  run_->standard_input = input.handle;
  const std::string data = folder_.write("d", "ABCDEFG\n");

  EXPECT_EQ(run_with("", data), 1);
  platform::close_file(input.handle);
  EXPECT_EQ(both.bytes(),
            "File name missing or blank - please enter file name\r\nUNIT 15? "
            "\r\nrun-time error F6500: READ(/proc/self/mem)\r\n\r\n");
}

// Standard output written into the data file would read back its own lines without end: the
// run is refused on standard error, and the file keeps its bytes.
TEST_F(RunTool, StandardOutputIntoTheDataFileIsRefused) {
  CapturedHandle data(folder_, "d");
  const std::string data_name = folder_.write("d", "ABCDEFG\n");
  CapturedHandle error(folder_, "stderr");
  run_->output.stream.handle = data.handle();
  run_->standard_error = error.handle();
  const std::string script = folder_.write("s", "1:3\n");

  EXPECT_EQ(run_with(script, data_name), 1);
  EXPECT_EQ(data.bytes(), "ABCDEFG\n");
  EXPECT_EQ(error.bytes(), "\r\nrun-time error F6421: WRITE(CON)\r\n\r\n");
}

}  // namespace
}  // namespace zel
