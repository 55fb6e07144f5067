#include "check/script_inspection.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "io/early_end.h"
#include "io/line_input.h"
#include "platform/platform.h"

namespace zel::check {

namespace {

constexpr std::string_view byte_order_mark = "\xef\xbb\xbf";
constexpr std::size_t read_block_size = 4096;

// The whole file, or as much of it as can be read.
std::string whole_file(std::string_view name) {
  std::string bytes;
  platform::OpenedFile file;
  if (!platform::open_for_reading(name, file)) return bytes;
  std::array<char, read_block_size> block{};
  for (;;) {
    const platform::ReadResult read = platform::read_bytes(file.handle, block);
    if (!read.ok || read.count == 0) break;
    bytes.append(block.data(), read.count);
  }
  platform::close_file(file.handle);
  return bytes;
}

// The raw bytes, for what the line read hides; the file is small, and read once more.
void scan_raw_bytes(std::string_view name, ScriptInspection& inspection) {
  const std::string bytes = whole_file(name);
  inspection.byte_order_mark = bytes.starts_with(byte_order_mark);
  std::uint32_t line = 1;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t feed = std::min(bytes.find('\n', start), bytes.size());
    const std::string_view text(bytes.data() + start, feed - start);
    const std::size_t cr = text.find('\r');
    if (cr != std::string_view::npos && cr + 1 < text.size()) {
      inspection.cut_lines.push_back(
          {line, static_cast<std::uint32_t>(cr + 1), std::string(text.substr(cr + 1))});
    }
    ++line;
    start = feed + 1;
  }
}

}  // namespace

std::string open_problem(std::string_view name) {
  std::error_code error;
  const auto status = std::filesystem::status(std::filesystem::path(name), error);
  if (status.type() == std::filesystem::file_type::not_found) return "no such file";
  if (status.type() == std::filesystem::file_type::directory) return "it is a directory";
  // C's stream rather than C++'s, which would bring its locales into the WebAssembly build;
  // both report the C library's reason.
  errno = 0;
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): closed at once, only opened to see why
  std::FILE* probe = std::fopen(std::string(name).c_str(), "rb");
  if (probe != nullptr) {
    (void)std::fclose(probe);  // NOLINT(cppcoreguidelines-owning-memory)
  } else if (errno != 0) {
    return std::strerror(errno);
  }
  return "it cannot be opened for reading";
}

std::optional<FileProblem> inspect_script(std::string_view name, ScriptInspection& inspection) {
  inspection.name = std::string(name);
  platform::OpenedFile opened;
  if (!platform::open_for_reading(name, opened))
    return FileProblem{inspection.name, open_problem(name)};
  auto script_file = std::make_unique<InputFile>();
  attach_input(*script_file, opened, inspection.name);
  std::optional<FileProblem> problem;
  try {
    std::array<char, script_line_size> line_buffer;
    compile_script_file(*script_file, line_buffer, inspection.text, inspection.script,
                        &inspection.map);
  } catch (const Stop& stop) {
    inspection.compile_stop = stop.message;
  } catch (const Failure&) {
    problem = FileProblem{inspection.name, "a read failed", true};
  }
  platform::close_file(script_file->handle);
  if (problem) return problem;
  if (!inspection.compile_stop) {
    derive_record_plan(inspection.script, inspection.plan);
    lay_out_pieces(inspection.script, inspection.plan, inspection.layout);
  }
  scan_raw_bytes(name, inspection);
  return std::nullopt;
}

std::string_view item_text(const ScriptInspection& inspection, std::size_t i) {
  const ItemSpan& span = inspection.map.items[i];
  const auto first = static_cast<std::size_t>(span.first - 1);
  const auto length = static_cast<std::size_t>(std::max(span.last - span.first + 1, 0));
  return std::string_view(inspection.text.data(), inspection.text.size()).substr(first, length);
}

CharacterOrigin item_origin(const ScriptInspection& inspection, std::size_t i) {
  return inspection.map.origins[static_cast<std::size_t>(inspection.map.items[i].first - 1)];
}

}  // namespace zel::check
