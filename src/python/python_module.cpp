// zel-csv for Python: a whole run on the caller's file descriptors, the columns a layout writes,
// and the rows of a run's CSV built into arrays. The conversion and the reading of its rows run
// without the interpreter's lock; only the making of Python objects takes it.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "convert/row_plan.h"
#include "csv/csv_options.h"
#include "csv/csv_tool.h"
#include "layout/copybook_reader.h"
#include "layout/layout_reader.h"
#include "layout/record_types.h"

namespace py = pybind11;

namespace {

// How a column's cells are read; the numbers are the Python side's too.
enum class CellKind : int { text = 0, integer = 1, real = 2, date = 3, date_time = 4, time = 5 };
constexpr int last_kind = static_cast<int>(CellKind::time);

constexpr std::int64_t seconds_a_day = 86'400;

int run(const std::vector<std::string>& arguments, std::intptr_t input, std::intptr_t output,
        std::intptr_t error) {
  const std::vector<std::string_view> words(arguments.begin(), arguments.end());
  const py::gil_scoped_release unlocked;
  return zel::csv::run_csv(words, {{input}, {output}, {error}});
}

constexpr std::size_t bytes_counted = 100;
constexpr std::size_t digits_of_100_bytes = 241;

// The digits a number field may hold, its sign and point not counted where they can be told.
std::size_t most_digits(const zel::layout::Field& field) {
  switch (field.storage) {
    case zel::layout::NumberStorage::packed:
      return 2 * field.length - 1 + field.scale;
    case zel::layout::NumberStorage::binary:
    case zel::layout::NumberStorage::little_endian_binary:
      // Each byte holds less than 2.41 decimal digits.
      return (field.length * digits_of_100_bytes + bytes_counted - 1) / bytes_counted + field.scale;
    default:
      return field.length + field.scale;
  }
}

std::string_view kind_name(const zel::layout::Field& field) {
  switch (field.type) {
    case zel::layout::FieldType::integer:
    case zel::layout::FieldType::decimal:
      if (field.storage == zel::layout::NumberStorage::hex_float ||
          field.storage == zel::layout::NumberStorage::ieee_float) {
        return "float";
      }
      return field.type == zel::layout::FieldType::integer && field.decimals == 0 ? "integer"
                                                                                  : "decimal";
    case zel::layout::FieldType::date:
      return "date";
    case zel::layout::FieldType::datetime:
      return "datetime";
    case zel::layout::FieldType::time:
      return "time";
    default:
      return "text";
  }
}

// The columns the run's options make of the layout: each written field's header name, what it
// holds and the digits a number may have. The options are read by zel-csv's own parser, the
// layout as zel-csv reads it; a layout that does not read has been told by the run already.
std::vector<std::tuple<std::string, std::string, std::size_t>> layout_columns(
    const std::vector<std::string>& arguments, const std::string& layout_file) {
  const std::vector<std::string_view> words(arguments.begin(), arguments.end());
  zel::csv::CsvOptions options;
  if (const std::optional<std::string> wrong = zel::csv::parse_options(words, options)) {
    throw std::invalid_argument(*wrong);
  }
  const std::string_view text = zel::layout::layout_body(layout_file);
  zel::layout::Layout layout;
  try {
    const bool copybook = options.copybook || zel::layout::looks_like_copybook(text);
    layout = copybook ? zel::layout::read_copybook(text, options.machine)
                      : zel::layout::read_layout(text);
  } catch (const zel::layout::LayoutError& error) {
    throw std::invalid_argument(error.message);
  }
  if (options.record_type) {
    const std::size_t type = zel::layout::record_type_named(layout, *options.record_type);
    if (type == zel::layout::no_record_type) throw std::invalid_argument("no such record type");
    layout = zel::layout::record_type_layout(layout, type);
  } else if (!layout.record_types.empty()) {
    throw std::invalid_argument("a layout of record types needs record_type=NAME");
  }
  const zel::layout::RowPlan plan = zel::layout::plan_rows(layout, options.style);
  std::vector<std::tuple<std::string, std::string, std::size_t>> found;
  for (const zel::layout::WrittenField& written : plan.fields) {
    const zel::layout::Field& field = layout.fields[written.layout_index];
    found.emplace_back(field.name, kind_name(field), most_digits(field));
  }
  return found;
}

// One field of a row; quoted fields with doubled quotes are unquoted into the arena.
struct Cell {
  std::string_view text;
  bool quoted = false;
};

struct Column {
  CellKind kind = CellKind::text;
  std::vector<Cell> cells;             // text
  std::vector<std::int64_t> integers;  // integers, and dates and times as seconds
  std::vector<double> reals;
  std::vector<std::uint8_t> missing;  // of integers, dates and times
};

[[noreturn]] void not_read(std::size_t row, std::string_view what) {
  throw std::runtime_error("row " + std::to_string(row + 1) + " of the CSV: " + std::string(what));
}

template <typename Number>
bool read_number(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

// The forms zel-csv writes dates and times in: 9 where a digit stands.
constexpr std::string_view date_form = "9999-99-99";
constexpr std::string_view time_form = "99:99:99";
constexpr std::string_view date_time_form = "9999-99-99T99:99:99";
constexpr std::size_t most_parts = 6;
constexpr int decimal_base = 10;

// The numbers of text written in form, each run of 9s one; nothing where it is not in form.
std::optional<std::array<int, most_parts>> read_form(std::string_view text, std::string_view form) {
  if (text.size() != form.size()) return std::nullopt;
  std::array<int, most_parts> parts{};
  std::size_t part = 0;
  for (std::size_t k = 0; k < form.size(); ++k) {
    if (form[k] != '9') {
      if (text[k] != form[k]) return std::nullopt;
      ++part;
      continue;
    }
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
    parts[part] = parts[part] * decimal_base + (text[k] - '0');
  }
  return parts;
}

constexpr std::array<int, 12> days_before_month = {0,   31,  59,  90,  120, 151,
                                                   181, 212, 243, 273, 304, 334};
constexpr std::int64_t days_a_year = 365;
constexpr std::int64_t first_year = 1970;
constexpr std::int64_t seconds_a_minute = 60;
constexpr std::int64_t minutes_an_hour = 60;

// Leap days in the years 1 to year, by the Gregorian rule; the years zel-csv writes are 1 to 9999.
std::int64_t leap_days_to(std::int64_t year) {
  constexpr std::int64_t leap_every = 4;
  constexpr std::int64_t none_every = 100;
  constexpr std::int64_t again_every = 400;
  return year / leap_every - year / none_every + year / again_every;
}

bool is_leap(std::int64_t year) {
  return leap_days_to(year) != leap_days_to(year - 1);
}

std::int64_t seconds_of_day(int year, int month, int day) {
  const auto days = (year - first_year) * days_a_year + leap_days_to(year - 1) -
                    leap_days_to(first_year - 1) +
                    days_before_month.at(static_cast<std::size_t>(month - 1)) +
                    (month > 2 && is_leap(year) ? 1 : 0) + day - 1;
  return days * seconds_a_day;
}

std::int64_t seconds_of_time(int hour, int minute, int second) {
  return (hour * minutes_an_hour + minute) * seconds_a_minute + second;
}

// YYYY-MM-DD as seconds from 1970; HH:MM:SS as seconds from midnight; the two with a T between.
bool read_moment(CellKind kind, std::string_view text, std::int64_t& seconds) {
  const std::string_view form = kind == CellKind::date   ? date_form
                                : kind == CellKind::time ? time_form
                                                         : date_time_form;
  const std::optional<std::array<int, most_parts>> parts = read_form(text, form);
  if (!parts) return false;
  const auto [first, second, third, fourth, fifth, sixth] = *parts;
  if (kind == CellKind::time) {
    seconds = seconds_of_time(first, second, third);
    return true;
  }
  if (second < 1 || second > static_cast<int>(days_before_month.size())) return false;
  seconds = seconds_of_day(first, second, third) + seconds_of_time(fourth, fifth, sixth);
  return true;
}

void add_cell(Column& column, const Cell& cell, std::size_t row) {
  const bool empty = cell.text.empty() && !cell.quoted;
  if (column.kind == CellKind::text) {
    column.cells.push_back(cell);
    return;
  }
  if (column.kind == CellKind::real) {
    double value = std::numeric_limits<double>::quiet_NaN();
    if (!empty && !read_number(cell.text, value)) not_read(row, "a number that does not read");
    column.reals.push_back(value);
    return;
  }
  std::int64_t value = 0;
  bool read = empty;
  if (!empty) {
    read = column.kind == CellKind::integer ? read_number(cell.text, value)
                                            : read_moment(column.kind, cell.text, value);
  }
  if (!read) not_read(row, "a value that does not read as its column's type");
  column.integers.push_back(value);
  column.missing.push_back(empty ? 1 : 0);
}

// Reads rows of the CSV zel-csv writes with LF line ends and comma delimiters.
void read_rows(std::string_view csv, std::vector<Column>& columns, std::deque<std::string>& arena) {
  std::size_t at = 0;
  std::size_t row = 0;
  while (at < csv.size()) {
    for (std::size_t k = 0; k < columns.size(); ++k) {
      Cell cell;
      if (at < csv.size() && csv[at] == '"') {
        cell.quoted = true;
        const std::size_t start = ++at;
        bool doubled = false;
        for (;;) {
          const std::size_t quote = csv.find('"', at);
          if (quote == std::string_view::npos) not_read(row, "a quote that is not closed");
          if (quote + 1 < csv.size() && csv[quote + 1] == '"') {
            doubled = true;
            at = quote + 2;
            continue;
          }
          at = quote + 1;
          break;
        }
        cell.text = csv.substr(start, at - 1 - start);
        if (doubled) {
          std::string& unquoted = arena.emplace_back();
          for (std::size_t i = 0; i < cell.text.size(); ++i) {
            unquoted += cell.text[i];
            if (cell.text[i] == '"') ++i;
          }
          cell.text = unquoted;
        }
      } else {
        // An unquoted field holds no line feed, so its end is the next delimiter of its place.
        const std::size_t end = csv.find(k + 1 == columns.size() ? '\n' : ',', at);
        if (end == std::string_view::npos) not_read(row, "a row without its end");
        cell.text = csv.substr(at, end - at);
        if (cell.text.find('\n') != std::string_view::npos) not_read(row, "a row of other fields");
        at = end;
      }
      const char wanted = k + 1 == columns.size() ? '\n' : ',';
      if (at >= csv.size() || csv[at] != wanted) not_read(row, "a row of other fields");
      ++at;
      add_cell(columns[k], cell, row);
    }
    ++row;
  }
}

// Text columns repeat their values (codes, towns, states): a short value met lately is the same
// str again, which saves making it and, later, freeing it. Its slot is the hash of its bytes.
constexpr std::size_t shared_text_length = 24;
constexpr std::size_t shared_text_slots = 4096;

std::size_t slot_of(std::string_view text) {
  return std::hash<std::string_view>{}(text) % shared_text_slots;
}

// The cells of a text column as an array of str, blank ones as NaN, as CSV readers give them.
py::array text_array(const std::vector<Cell>& cells) {
  py::array result(py::dtype("O"),
                   std::vector<py::ssize_t>{static_cast<py::ssize_t>(cells.size())});
  auto** objects = static_cast<PyObject**>(result.mutable_data());
  const py::float_ nan(std::numeric_limits<double>::quiet_NaN());
  // The array holds each str; a slot only points to one.
  struct Shared {
    std::string_view text;
    PyObject* object = nullptr;
  };
  std::vector<Shared> shared(shared_text_slots);
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const Cell& cell = cells[k];
    PyObject* object = nullptr;
    if (cell.text.empty() && !cell.quoted) {
      object = nan.inc_ref().ptr();
    } else {
      Shared* slot = cell.text.size() <= shared_text_length ? &shared[slot_of(cell.text)] : nullptr;
      if (slot != nullptr && slot->object != nullptr && slot->text == cell.text) {
        object = slot->object;
        Py_INCREF(object);
      } else {
        object = PyUnicode_DecodeUTF8(cell.text.data(), static_cast<py::ssize_t>(cell.text.size()),
                                      "strict");
        if (object == nullptr) throw py::error_already_set();
        if (slot != nullptr) *slot = {cell.text, object};
      }
    }
    Py_XDECREF(objects[k]);
    objects[k] = object;
  }
  return result;
}

// A copy of the values in an array of numpy's own, which frees it as it frees the array.
template <typename Value>
py::array_t<Value> array_of(const std::vector<Value>& values) {
  return py::array_t<Value>(static_cast<py::ssize_t>(values.size()), values.data());
}

// The rows of csv, by the kinds of its columns: for each, an array of str, of float64, or of
// int64 with an array of bools that marks the empty cells.
py::list read_columns(const py::buffer& csv_buffer, const std::vector<int>& kinds) {
  const py::buffer_info info = csv_buffer.request();
  const std::string_view csv(static_cast<const char*>(info.ptr),
                             static_cast<std::size_t>(info.size));
  std::vector<Column> columns(kinds.size());
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    if (kinds[k] < 0 || kinds[k] > last_kind) throw std::invalid_argument("no such column kind");
    columns[k].kind = static_cast<CellKind>(kinds[k]);
  }
  // The unquoted text of cells, which the text arrays below are made from: it must outlive the
  // block that reads the rows.
  // cppcheck-suppress variableScope
  std::deque<std::string> arena;
  {
    const py::gil_scoped_release unlocked;
    // A row a line but where a quoted field holds a line feed: room enough, made once.
    const auto lines = static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n'));
    for (Column& column : columns) {
      if (column.kind == CellKind::text) {
        column.cells.reserve(lines);
      } else if (column.kind == CellKind::real) {
        column.reals.reserve(lines);
      } else {
        column.integers.reserve(lines);
        column.missing.reserve(lines);
      }
    }
    read_rows(csv, columns, arena);
  }
  py::list result;
  for (const Column& column : columns) {
    switch (column.kind) {
      case CellKind::text:
        result.append(text_array(column.cells));
        break;
      case CellKind::real:
        result.append(array_of(column.reals));
        break;
      default: {
        auto missing = array_of(column.missing).attr("view")("bool");
        result.append(py::make_tuple(array_of(column.integers), missing));
      }
    }
  }
  return result;
}

}  // namespace

PYBIND11_MODULE(_native, module) {
  module.doc() = "zel-csv's conversion in-process; use the functions of the zel package.";
  module.def("run", &run, py::arg("arguments"), py::arg("input"), py::arg("output"),
             py::arg("error"));
  module.def("columns", &layout_columns, py::arg("arguments"), py::arg("layout_file"));
  module.def("read_columns", &read_columns, py::arg("csv"), py::arg("kinds"));
}
