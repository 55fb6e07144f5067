/*
 * Sets up the process, then hands the arguments without the program's name to run_csv, whose
 * result becomes the exit status.
 */
#include <string_view>
#include <vector>

#include "csv/csv_tool.h"
#include "platform/platform.h"

namespace {

int convert_with(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return zel::csv::run_csv(arguments, zel::platform::StandardStreams{});
}

}  // namespace

int main(int argc, char** argv) {
  zel::platform::set_up_process();
  return convert_with(argc, argv);
}
