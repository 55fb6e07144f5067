#include "check/script_inspection.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "io/early_end.h"
#include "io/line_input.h"
#include "platform/platform.h"
#include "text/visible_text.h"

namespace zel::check {

std::string open_problem(std::string_view name) {
  // The platform's own look rather than the standard library's file system, whose error
  // reports would bring the C library's formatted printing into the WebAssembly build.
  const platform::NameKind kind = platform::kind_of_name(name);
  if (kind == platform::NameKind::missing) return "no such file";
  if (kind == platform::NameKind::folder) return "it is a directory";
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
  inspection.name = visible(name);
  platform::OpenedFile opened;
  if (!platform::open_for_reading(name, opened))
    return FileProblem{inspection.name, open_problem(name)};
  auto script_file = std::make_unique<InputFile>();
  attach_input(*script_file, opened, inspection.name);
  script_file->hidden_bytes = &inspection.hidden;
  std::optional<FileProblem> problem;
  try {
    std::array<char, script::script_line_size> line_buffer;
    script::compile_script_file(*script_file, line_buffer, inspection.text, inspection.script,
                                &inspection.map);
  } catch (const Stop& stop) {
    inspection.compile_stop = stop.message;
  } catch (const Failure&) {
    problem = FileProblem{inspection.name, "a read failed", true};
  }
  platform::close_file(script_file->handle);
  end_noting(inspection.hidden);
  if (problem) return problem;
  if (!inspection.compile_stop) {
    script::derive_record_plan(inspection.script, inspection.plan);
  }
  return std::nullopt;
}

std::string_view item_text(const ScriptInspection& inspection, std::size_t i) {
  const script::ItemSpan& span = inspection.map.items[i];
  const auto first = static_cast<std::size_t>(span.first - 1);
  const auto length = static_cast<std::size_t>(std::max(span.last - span.first + 1, 0));
  return std::string_view(inspection.text.data(), inspection.text.size()).substr(first, length);
}

script::CharacterOrigin item_origin(const ScriptInspection& inspection, std::size_t i) {
  return inspection.map.origins[static_cast<std::size_t>(inspection.map.items[i].first - 1)];
}

}  // namespace zel::check
