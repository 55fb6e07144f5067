/*
 * Turns a date or time pattern into a DateFormat in one pass from left to right. Each step
 * measures a run of one letter, asks whether a token starts there, and either records the token's
 * offset or copies the run as a literal. Only then are the parts found checked against the field's
 * type, so a malformed or repeated part is reported before a lacking one. A failure returns
 * nothing and leaves its reason in fault.
 */
#include "layout/date_format.h"

#include <utility>

#include "text/ascii.h"
#include "text/joined_text.h"

namespace zel::layout {

namespace {

// How many times the letter repeats from at on.
std::size_t run_length(std::string_view text, std::size_t at) {
  // The offset must lie within the text, since the letter there counts as the first. Case is
  // ignored, so YyYy is a run of 4.
  std::size_t length = 1;
  while (at + length < text.size() && upper_case(text[at + length]) == upper_case(text[at])) {
    ++length;
  }
  return length;
}

// A part of a pattern: how it is written, and where the format keeps its place.
using Part = std::pair<std::string_view, std::size_t DateFormat::*>;

// The token at the start of text, or nothing where it holds a literal. HH and SS take two
// letters exactly, so an H or S alone stays the literal it always was.
std::optional<Part> part_at(std::string_view text, std::size_t at, std::size_t length,
                            std::string& fault) {
  const char letter = upper_case(text[at]);
  switch (letter) {
    case 'Y':
      if (length == 4) return Part{"YYYY", &DateFormat::year_at};
      if (length == 2) return Part{"YY", &DateFormat::year_at};
      break;
    case 'M':
      // MI is the one token of two different letters, so a single M is judged together with the
      // character after it before it counts as a fault.
      if (length == 1 && at + 1 < text.size() && upper_case(text[at + 1]) == 'I') {
        return Part{"MI", &DateFormat::minute_at};
      }
      if (length == 2) return Part{"MM", &DateFormat::month_at};
      break;
    case 'D':
      if (length == 2) return Part{"DD", &DateFormat::day_at};
      if (length == 3) return Part{"DDD", &DateFormat::day_of_year_at};
      break;
    case 'H':
      if (length == 2) return Part{"HH", &DateFormat::hour_at};
      return std::nullopt;
    case 'S':
      if (length == 2) return Part{"SS", &DateFormat::second_at};
      return std::nullopt;
    default:
      return std::nullopt;
  }
  // Runs of Y, M or D of another length, such as YYY, end here as faults and are never literals.
  // The Part returned is only a filler with a null member pointer, so the caller must test fault
  // before using it.
  fault = "has " + std::string(length, letter);
  return Part{};
}

// What the parts found lack or have too many of for the type; empty where they fit.
std::string misfit(const DateFormat& format, FieldType type) {
  const bool year = format.year_at != absent_part;
  const bool month = format.month_at != absent_part;
  const bool day = format.day_at != absent_part;
  const bool day_of_year = format.day_of_year_at != absent_part;
  const bool hour = format.hour_at != absent_part;
  const bool minute = format.minute_at != absent_part;
  const bool second = format.second_at != absent_part;
  if (type == FieldType::time) {
    if (year || month || day || day_of_year) return "has a date part; a time has HH, MI and SS";
  } else {
    // The order of the checks picks the message where several parts are lacking: HHMI for a
    // datetime is told of the year alone.
    if (!year) return "lacks the year";
    if (day_of_year && (month || day)) return "has both DDD and MM or DD";
    if (!day_of_year && !month) return "lacks MM";
    if (!day_of_year && !day) return "lacks DD";
  }
  if (type == FieldType::date && (hour || minute || second)) {
    return "has a time (HH, MI or SS), which is for datetime and time fields";
  }
  if (type != FieldType::date && !hour) return "lacks HH";
  // Minutes and seconds may be left out, but seconds need minutes: HH alone fits a time, HHSS does
  // not.
  if (second && !minute) return "lacks MI";
  return {};
}

}  // namespace

std::string_view default_date_pattern(FieldType type) {
  if (type == FieldType::datetime) return "YYYYMMDDHHMISS";
  if (type == FieldType::time) return "HHMISS";
  return "YYYYMMDD";
}

std::optional<DateFormat> parse_date_format(std::string_view pattern, FieldType type,
                                            std::string& fault) {
  // A new DateFormat already describes YYYYMMDD, so its texts and places are emptied first. A
  // year_at left at 0 would make the first year found look like a second one.
  DateFormat format;
  format.pattern.clear();
  format.digit_places.clear();
  for (std::size_t DateFormat::*place :
       {&DateFormat::year_at, &DateFormat::month_at, &DateFormat::day_at,
        &DateFormat::day_of_year_at, &DateFormat::hour_at, &DateFormat::minute_at,
        &DateFormat::second_at}) {
    format.*place = absent_part;
  }
  for (std::size_t at = 0; at < pattern.size();) {
    const std::size_t length = run_length(pattern, at);
    const std::optional<Part> part = part_at(pattern, at, length, fault);
    // The caller must pass fault empty, as text left in it from before would end the parse here at
    // the first run.
    if (!fault.empty()) return std::nullopt;
    if (!part) {
      format.pattern += pattern.substr(at, length);
      format.digit_places.append(length, ' ');
      at += length;
      continue;
    }
    const auto [token, place] = *part;
    if (format.*place != absent_part) {
      fault = joined({"has its ", token, " twice"});
      return std::nullopt;
    }
    // A token is as long as the letters it replaces, so this offset holds in the input, the
    // normalized pattern and digit_places alike. YYYY-DDD puts the day of the year at 5 and gives
    // the places "9999 999".
    format.*place = at;
    if (place == &DateFormat::year_at) format.year_digits = token.size();
    format.pattern += token;
    format.digit_places.append(token.size(), '9');
    // By the token's size and not the run's: MI is two letters found from a run of one.
    at += token.size();
  }
  fault = misfit(format, type);
  if (!fault.empty()) return std::nullopt;
  return format;
}

}  // namespace zel::layout
