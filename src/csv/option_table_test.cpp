#include "csv/option_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv/csv_options.h"

namespace zel::csv {
namespace {

// What the parser says of the option alone, and of it with a value after "=".
std::optional<std::string> parsed(std::vector<std::string_view> arguments) {
  arguments.insert(arguments.end(), {"layout.csv", "data.txt"});
  CsvOptions options;
  return parse_options(arguments, options);
}

// The table and the parser agree: every option of the table is one the parser knows, and
// it needs a value exactly where the table says so.
TEST(OptionTable, EveryOptionIsTheParsersAndTakesTheValueTheTableSays) {
  for (const OptionRow& row : option_rows) {
    const std::string name(row.name);
    const std::optional<std::string> alone = parsed({row.name});
    if (alone) {
      EXPECT_EQ(alone->find("unknown option"), std::string::npos) << name << *alone;
    }
    if (option_takes(row) == OptionValue::needed) {
      CsvOptions options;
      const std::vector<std::string_view> last = {"layout.csv", "data.txt", row.name};
      EXPECT_EQ(parse_options(last, options).value_or(""), name + " needs a value") << name;
    }
    // "--=x" is a file, and a value after "=" belongs to long options alone.
    if (name == "--" || !name.starts_with("--")) continue;
    const std::string with_value = name + "=x";
    const std::optional<std::string> valued = parsed({with_value});
    const bool refused_as_flag = valued && *valued == name + " takes no value";
    EXPECT_EQ(refused_as_flag, option_takes(row) == OptionValue::none) << name;
  }
  EXPECT_EQ(parsed({"--unknown"}).value_or(""), "unknown option \"--unknown\"");
}

// An option without a sentence of its own is named in the sentence it is told with.
TEST(OptionTable, EachOptionToldWithAnotherIsNamedInItsSentence) {
  for (const OptionRow& row : option_rows) {
    if (!row.help.empty() || row.told_with.empty()) continue;
    const OptionRow* teller = option_row(option_rows, row.told_with);
    ASSERT_NE(teller, nullptr) << row.name;
    EXPECT_NE(teller->help.find(row.name), std::string_view::npos) << row.name;
  }
}

}  // namespace
}  // namespace zel::csv
