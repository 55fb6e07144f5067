// Whole runs in-process that need POSIX facilities to watch: a pseudo-terminal, and the
// lowest free descriptor. Built where the system has them.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "support/test_support.h"
#include "transform/worked_example_test_support.h"
#include "zel/run.h"

namespace zel {
namespace {

using test_support::CapturedHandle;
using test_support::TempFolder;

using test_support::worked_data;
using test_support::worked_output;
using test_support::worked_script;

class InProcessRun : public testing::Test {
 protected:
  int run_with(std::string_view script, std::string_view data, int output) {
    script_name_ = folder_.write("script", script);
    data_name_ = folder_.write("data", data);
    arguments_ = {script_name_, data_name_};
    run_->output.stream.handle = platform::Handle{output};
    return run_zel(*run_, arguments_);
  }

  TempFolder folder_;
  std::unique_ptr<zel::Run> run_ = std::make_unique<zel::Run>();
  std::string script_name_;
  std::string data_name_;
  std::array<std::string_view, 2> arguments_;
};

// A terminal gets every line as it is completed; the bytes must not change with it.
TEST_F(InProcessRun, ATerminalGetsTheSameBytes) {
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) {
    GTEST_SKIP() << "no pseudo-terminal";
  }
  const int line = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
  ASSERT_GE(line, 0);
  termios mode;
  ASSERT_EQ(::tcgetattr(line, &mode), 0);
  ::cfmakeraw(&mode);  // no line end translation
  ASSERT_EQ(::tcsetattr(line, TCSANOW, &mode), 0);

  EXPECT_EQ(run_with(worked_script, worked_data, line), 0);
  EXPECT_TRUE(run_->output.stream.to_terminal);

  std::string received;
  pollfd ready{terminal, POLLIN, 0};
  while (received.size() < worked_output.size() && ::poll(&ready, 1, 1000) == 1) {
    std::array<char, 256> bytes;
    const ssize_t count = ::read(terminal, bytes.data(), bytes.size());
    if (count <= 0) break;
    received.append(bytes.data(), static_cast<std::size_t>(count));
  }
  EXPECT_EQ(received, worked_output);
  ::close(line);
  ::close(terminal);
}

// In-process runs must end like a process: the status returned, the output out, the files
// closed.
TEST_F(InProcessRun, AStopAfterALineClosesTheFiles) {
  CapturedHandle output(folder_, "stdout");
  const int free_before = ::open("/dev/null", O_RDONLY);
  ::close(free_before);

  // The third entry's last column is no number.
  EXPECT_EQ(run_with("1:3\n\\\n1:x\n", worked_data, static_cast<int>(output.handle().value)), 2);
  EXPECT_EQ(output.bytes(), "ABC\r\nError in script-file\r\n\r\n");

  const int free_after = ::open("/dev/null", O_RDONLY);
  ::close(free_after);
  EXPECT_EQ(free_after, free_before);
}

// Output that cannot come back as input is not refused for being the input too: the null
// device, and a terminal that the records are typed on.
TEST_F(InProcessRun, ADeviceMayBeBothDataAndOutput) {
  const int null_device = ::open("/dev/null", O_RDWR);
  ASSERT_GE(null_device, 0);
  script_name_ = folder_.write("script", "1:3\n");
  arguments_ = {script_name_, "/dev/null"};
  run_->output.stream.handle = platform::Handle{null_device};
  EXPECT_EQ(run_zel(*run_, arguments_), 0);
  ::close(null_device);
}

TEST_F(InProcessRun, ATerminalMayBeBothDataAndOutput) {
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) {
    GTEST_SKIP() << "no pseudo-terminal";
  }
  const std::string line_name = ::ptsname(terminal);
  const int line = ::open(line_name.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(line, 0);
  termios mode;
  ASSERT_EQ(::tcgetattr(line, &mode), 0);
  // Lines as typed, ended by the end-of-file character, and no echo or translation to get in
  // the way of the bytes compared.
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  ASSERT_EQ(::tcsetattr(line, TCSANOW, &mode), 0);
  const std::string typed = std::string("ABCDEFG\n") + static_cast<char>(mode.c_cc[VEOF]);
  ASSERT_EQ(::write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));

  script_name_ = folder_.write("script", "1:3\n");
  arguments_ = {script_name_, line_name};
  run_->output.stream.handle = platform::Handle{line};
  EXPECT_EQ(run_zel(*run_, arguments_), 0);

  // The line and its line end may come in two writes.
  std::string received;
  pollfd ready{terminal, POLLIN, 0};
  while (received.size() < 5 && ::poll(&ready, 1, 1000) == 1) {
    std::array<char, 256> bytes;
    const ssize_t count = ::read(terminal, bytes.data(), bytes.size());
    if (count <= 0) break;
    received.append(bytes.data(), static_cast<std::size_t>(count));
  }
  EXPECT_EQ(received, "ABC\r\n");
  ::close(line);
  ::close(terminal);
}

}  // namespace
}  // namespace zel
