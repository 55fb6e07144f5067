// zel-manual-page: the build's writer of zel-check's and zel-csv's manual pages, whose options
// sections come from the programs' option tables.
//   zel-manual-page PROGRAM SOURCE PAGE  writes SOURCE, its line @OPTION_ITEMS@ replaced by
//                                        PROGRAM's options, to PAGE
//   zel-manual-page PROGRAM --names      prints the names of PROGRAM's options, one a line
// PROGRAM is zel-check or zel-csv.
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/option_table.h"
#include "csv/option_table.h"
#include "manual/option_section.h"

namespace {

struct OptionTable {
  std::span<const zel::OptionRow> rows;
  std::span<const zel::OptionManualItem> items;
};

std::optional<OptionTable> table_of(std::string_view program) {
  if (program == "zel-check")
    return OptionTable{zel::check::option_rows, zel::check::option_manual_items};
  if (program == "zel-csv")
    return OptionTable{zel::csv::option_rows, zel::csv::option_manual_items};
  return std::nullopt;
}

constexpr std::string_view marker = "\n@OPTION_ITEMS@\n";

// Binary, so that a Windows build writes the same bytes as any other.
std::optional<std::string> read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return text;
}

bool write_file(const std::string& name, std::string_view text) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return !out.fail();
}

int fail(std::string_view message) {
  std::cerr << "zel-manual-page: " << message << '\n';
  return 1;
}

int write_page(const OptionTable& table, const std::string& source_name,
               const std::string& page_name) {
  const std::optional<std::string> source = read_file(source_name);
  if (!source) return fail("cannot read " + source_name);
  const std::size_t at = source->find(marker);
  if (at == std::string::npos || source->find(marker, at + 1) != std::string::npos) {
    return fail(source_name + " holds the line @OPTION_ITEMS@ not exactly once");
  }
  const std::string page = source->substr(0, at + 1) +
                           zel::manual::option_section(table.rows, table.items) +
                           source->substr(at + marker.size());
  if (!write_file(page_name, page)) return fail("cannot write " + page_name);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::optional<OptionTable> table =
      arguments.empty() ? std::nullopt : table_of(arguments[0]);
  try {
    if (table && arguments.size() == 2 && arguments[1] == "--names") {
      for (const zel::OptionRow& row : table->rows) std::cout << row.name << '\n';
      return std::cout.flush() ? 0 : 1;
    }
    if (table && arguments.size() == 3) return write_page(*table, arguments[1], arguments[2]);
  } catch (const zel::manual::TableFault& fault) {
    return fail(fault.what());
  }
  return fail("usage: zel-manual-page zel-check|zel-csv SOURCE PAGE | --names");
}
