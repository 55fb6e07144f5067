// The copybook reader alone, on the input as the copybook. It either names what is wrong, on a
// line the text has, or gives a layout the converter can trust: fields within the record and
// the longest record, stored numbers of the lengths the converter reads, unique names.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "layout/copybook_reader.h"

namespace {

using zel_fuzz::require;

// Folds ASCII letters only, whatever the locale; other bytes pass unchanged. The name check uses
// it so that names differing only in case count as equal.
std::string upper_case(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Checks what holds for one field by itself. Skipped fields leave after the first four checks, as
// their storage and copybook line are not examined; the caller adds the rules that span fields.
void check_field(const zel::layout::Field& field, const zel::layout::Layout& layout) {
  require(field.length > 0, "a field of at least one byte");
  // The sum is the offset just past the field: one with first 4 and length 3 covers bytes 4 to 6
  // and needs an extent of at least 7.
  require(field.first + field.length <= layout.extent, "a field within the extent");
  require(field.decimals <= zel::layout::most_decimals, "decimals within the limit");
  require(!field.given_name.empty(), "a field with a name, FILLER for none");
  if (field.type == zel::layout::FieldType::skip) return;
  require(field.layout_line > 0, "a written field names its copybook line");
  switch (field.storage) {
    case zel::layout::NumberStorage::binary:
    case zel::layout::NumberStorage::little_endian_binary:
      require(field.length == 2 || field.length == 4 || field.length == 8 || field.length == 16,
              "a binary number of 2, 4, 8 or 16 bytes");
      break;
    case zel::layout::NumberStorage::hex_float:
    case zel::layout::NumberStorage::ieee_float:
      require(field.length == 4 || field.length == 8, "a floating-point number of 4 or 8 bytes");
      break;
    case zel::layout::NumberStorage::overpunch:
    case zel::layout::NumberStorage::packed:
      require(field.length <= zel::layout::longest_stored_number,
              "a stored number within the limit");
      break;
    case zel::layout::NumberStorage::display:
      break;
  }
  // One direction only: a number may also be stored as display, but any other storage on a text or
  // date field fails.
  if (field.storage != zel::layout::NumberStorage::display) {
    require(field.type == zel::layout::FieldType::integer ||
                field.type == zel::layout::FieldType::decimal,
            "stored digits are a number field");
  }
}

}  // namespace

// A LayoutError is an accepted outcome once its line and message are checked; any other exception
// escapes and counts as a crash. A layout that is returned must pass every check below it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)zel::layout::looks_like_copybook(text);
  zel::layout::Layout layout;
  try {
    layout = zel::layout::read_copybook(text);
  } catch (const zel::layout::LayoutError& error) {
    // One more than the line feeds: "a\nb" gives 2, an empty text 1, and a text ending in a line
    // feed counts the empty line after it, where an error may point.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    require(error.line <= lines, "an error on a line the copybook has");
    require(!error.message.empty(), "an error says what was expected");
    return 0;
  }
  require(layout.form == zel::layout::LayoutForm::copybook, "the copybook form");
  require(layout.record_length > 0 && layout.record_length <= zel::layout::longest_record,
          "a record length within the longest record");
  require(layout.extent <= zel::layout::longest_record, "an extent within the longest record");
  std::set<std::string> names;
  bool written = false;
  for (const zel::layout::Field& field : layout.fields) {
    check_field(field, layout);
    // Skipped fields may share a name and may reach past the record length, though not past the
    // extent.
    if (field.type == zel::layout::FieldType::skip) continue;
    written = true;
    require(field.first + field.length <= layout.record_length,
            "a written field within the record");
    // The insert reports false for a name already present, so "Total" after "TOTAL" fails here.
    require(names.insert(upper_case(field.name)).second, "written names are unique");
  }
  require(written, "at least one field written");
  return 0;
}
