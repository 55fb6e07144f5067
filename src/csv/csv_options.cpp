/*
 * Turns the command line into a CsvOptions and refuses values and combinations that cannot work.
 * parse_options walks the arguments once and passes most values that need checking to a small
 * setter, which changes its target only when the value is good. Rules between options are mostly
 * checked after the walk, when their order no longer matters. A returned string is the message of
 * what is wrong, and nothing returned means success. record_source then copies the part of the
 * finished options that reading the records needs.
 */
#include "csv/csv_options.h"

#include <limits>

#include "csv/option_table.h"
#include "layout/layout.h"
#include "layout/layout_reader.h"
#include "text/joined_text.h"
#include "text/whole_number.h"

namespace zel::csv {

namespace {

// The message that the value is not one the option takes.
std::string not_taken(std::string_view takes, std::string_view value) {
  return joined({takes, ", not \"", value, "\""});
}

// "--name=value" gives its value; "--name value" takes the next argument.
struct ValuedOption {
  std::string_view name;
  std::optional<std::string_view> inline_value;
};

// Only the first "=" splits, so "--segment=A=REC" has the value "A=REC". An argument with a single
// dash stays whole: "-n=5" is one name, not -n with a value. "--name=" gives an empty value, which
// is not the same as none.
ValuedOption split_option(std::string_view argument) {
  const std::size_t equals = argument.find('=');
  if (!argument.starts_with("--") || equals == std::string_view::npos) return {argument, {}};
  return {argument.substr(0, equals), argument.substr(equals + 1)};
}

std::optional<std::string> set_delimiter(std::string_view value, layout::CsvStyle& style) {
  // A shell may pass \t on as two characters, a backslash and a t. Both spellings become the one
  // tab byte before the size test, which would refuse them.
  if (value == "\\t" || value == "tab") value = "\t";
  if (value.size() != 1 || !layout::is_usable_delimiter(value[0])) {
    return not_taken(
        "--delimiter takes one ASCII character (\\t for a tab) other than a digit, a sign, a "
        "point, a double quote or a line end",
        value);
  }
  style.delimiter = value[0];
  return std::nullopt;
}

std::optional<std::string> set_bad(std::string_view value, layout::CsvStyle& style) {
  if (value == "stop") {
    style.bad = layout::BadValues::stop;
  } else if (value == "keep") {
    style.bad = layout::BadValues::keep;
  } else if (value == "empty") {
    style.bad = layout::BadValues::empty;
  } else {
    return not_taken("--bad takes stop, keep or empty", value);
  }
  return std::nullopt;
}

std::optional<std::string> set_record_length(std::string_view value, CsvOptions& options) {
  // The layout tells each record's length from its counts, once it is read.
  if (value == "counts") {
    options.framing = RecordFraming::measured;
    // Clears a length that an earlier --record-length may have set, since records now have no
    // length in common.
    options.record_length = 0;
    return std::nullopt;
  }
  const std::optional<std::size_t> length = whole_number_in<std::size_t>(value);
  if (!length || *length == 0 || *length > layout::longest_record) {
    return joined({"--record-length takes a number of bytes from 1 to ", layout::longest_record,
                   ", not \"", value, "\""});
  }
  options.framing = RecordFraming::fixed_length;
  options.record_length = *length;
  return std::nullopt;
}

std::optional<std::string> set_skip(std::string_view value, CsvOptions& options) {
  const std::optional<std::uint64_t> lines = whole_number_in<std::uint64_t>(value);
  if (!lines) return not_taken("--skip takes a number of lines", value);
  options.skipped_lines = *lines;
  return std::nullopt;
}

std::optional<std::string> set_descriptor_form(std::string_view value, DescriptorForm& form) {
  constexpr std::string_view exclusive = "-exclusive";
  // The ending is cut off first, so one test of the order serves all four forms:
  // "little-exclusive" leaves "little" with counts_word false, and "big" stays whole with
  // counts_word true.
  const bool counts_word = !value.ends_with(exclusive);
  const std::string_view order =
      counts_word ? value : value.substr(0, value.size() - exclusive.size());
  if (order != "big" && order != "little") {
    return not_taken("--rdw takes big, little, big-exclusive or little-exclusive", value);
  }
  form.order = order == "big" ? ByteOrder::big : ByteOrder::little;
  form.counts_word = counts_word;
  return std::nullopt;
}

// A header or trailer of the file: the bytes to read past.
std::optional<std::string> set_edge_bytes(std::string_view name, std::string_view value,
                                          std::uint64_t most, std::uint64_t& bytes) {
  // Zero is accepted and means that there is nothing to read past. The caller gives the upper
  // limit, as a header and a trailer have different ones.
  const std::optional<std::uint64_t> given = whole_number_in<std::uint64_t>(value);
  if (!given || *given > most) {
    return joined({name, " takes a number of bytes from 0 to ", most, ", not \"", value, "\""});
  }
  bytes = *given;
  return std::nullopt;
}

std::optional<std::string> set_length_added(std::string_view value, std::int64_t& added) {
  // A leading plus is taken off here, while a minus is left for the number reader: "+4" gives 4
  // and "-4" gives -4.
  const std::string_view digits = value.starts_with('+') ? value.substr(1) : value;
  const std::optional<std::int64_t> given = whole_number_in<std::int64_t>(digits);
  // The limit is made signed before it is negated below. Negating an unsigned number would wrap
  // round to a huge one, and the lower bound would be wrong.
  const auto most = static_cast<std::int64_t>(layout::longest_record);
  if (!given || *given < -most || *given > most) {
    return joined({"--length-plus takes a number of bytes from -", most, " to ", most, ", not \"",
                   value, "\""});
  }
  added = *given;
  return std::nullopt;
}

// START:END, both byte offsets of the data file; END may be left out for the file's end.
std::optional<std::string> set_byte_range(std::string_view value, FileRange& range) {
  constexpr std::string_view takes =
      "--byte-range takes START:END, byte offsets of the data file with START at most END (END "
      "left out for the end of the file)";
  const std::size_t colon = value.find(':');
  if (colon == std::string_view::npos) return not_taken(takes, value);
  const auto number = [](std::string_view digits, std::uint64_t& result) {
    const std::optional<std::uint64_t> given = whole_number_in<std::uint64_t>(digits);
    if (given) result = *given;
    return given.has_value();
  };
  const std::string_view last = value.substr(colon + 1);
  // Both ends are read into a copy, so a refused value leaves the caller's range as it was. With
  // "100:" the end keeps the default of FileRange, which stands for the end of the file. START
  // equal to END is allowed and gives an empty range.
  FileRange given;
  if (!number(value.substr(0, colon), given.first) || (!last.empty() && !number(last, given.end)) ||
      given.first > given.end) {
    return not_taken(takes, value);
  }
  range = given;
  return std::nullopt;
}

// More threads than this only take memory: the framing of the records on one thread limits
// the gain long before.
constexpr unsigned most_jobs = 256;

std::optional<std::string> set_jobs(std::string_view value, unsigned& jobs) {
  const std::optional<unsigned> given = whole_number_in<unsigned>(value);
  if (!given || *given == 0 || *given > most_jobs) {
    return joined(
        {"--jobs takes a number of threads from 1 to ", most_jobs, ", not \"", value, "\""});
  }
  jobs = *given;
  return std::nullopt;
}

std::optional<std::string> set_records(std::string_view value, std::size_t& records) {
  const std::optional<std::size_t> given = whole_number_in<std::size_t>(value);
  if (!given || *given == 0) return not_taken("-n takes a number of records of 1 or more", value);
  records = *given;
  return std::nullopt;
}

// --segment VALUE=RECORD, or --segment-children PARENT=CHILD,CHILD...
std::optional<std::string> add_segment_option(bool children, std::string_view given,
                                              CsvOptions& options) {
  // Without "=" the left part is the whole text and the right part is empty, so the test below
  // refuses it.
  const std::size_t equals = given.find('=');
  const std::string_view left = given.substr(0, equals);
  const std::string_view right =
      equals == std::string_view::npos ? std::string_view() : given.substr(equals + 1);
  // --segment may have nothing before "=", which maps an empty value to a record. A parent segment
  // must have a name.
  if (right.empty() || (children && left.empty())) {
    return not_taken(children ? "--segment-children takes PARENT=CHILD or PARENT=CHILD,CHILD,..."
                              : "--segment takes VALUE=RECORD, the record a value selects",
                     given);
  }
  if (!children) {
    options.segments.choices.push_back({left, right});
    return std::nullopt;
  }
  layout::TypeChildren family{left, {}};
  // Takes one name up to each comma: "A=B,C" gives A the children B and C. The loop ends after a
  // name with no comma behind it, so a trailing comma, as in "A=B,", leads to one more round with
  // an empty name, which is refused.
  for (std::string_view rest = right;;) {
    const std::size_t comma = rest.find(',');
    const std::string_view child = rest.substr(0, comma);
    if (child.empty()) return not_taken("--segment-children takes no empty child name", given);
    family.children.push_back(child);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  options.hierarchy.push_back(std::move(family));
  return std::nullopt;
}

}  // namespace

// Returns the message for the first thing found wrong, or nothing when the options are good. After
// a message the options may be partly filled and are not to be used. The arguments are expected
// without the program's name.
std::optional<std::string> parse_options(std::span<const std::string_view> arguments,
                                         CsvOptions& options) {
  // Records follow each other one way: the later option must not win silently.
  constexpr std::string_view framed_both_ways =
      "--rdw and --record-length exclude each other: records have descriptor words or one length";
  bool options_end = false;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string_view argument = arguments[k];
    // A lone "-" is a file argument, standing for standard input. After "--" everything is a file,
    // so names that begin with a dash can be given.
    if (options_end || argument == "-" || !argument.starts_with('-')) {
      options.files.push_back(argument);
      continue;
    }
    const ValuedOption option = split_option(argument);
    const std::string_view name = option.name;
    const OptionRow* row = option_row(option_rows, name);
    // An unknown option is told as one that takes no value, when it is given one.
    const bool flag = row == nullptr || option_takes(*row) != OptionValue::needed;
    // --rdw alone is the mainframe's own form; another is named after "=" only.
    if (name == "--rdw" && option.inline_value) {
      options.framing = RecordFraming::descriptors;
      if (auto wrong = set_descriptor_form(*option.inline_value, options.descriptor)) return wrong;
      continue;
    }
    // The --rdw=FORM case has been dealt with above, so a value met here belongs to an option that
    // takes none.
    if (flag && option.inline_value) return joined({name, " takes no value"});
    std::optional<std::string> wrong;
    if (name == "--") {
      options_end = true;
    } else if (name == "--help" || name == "-h") {
      options.help = true;
    } else if (name == "--version") {
      options.version = true;
    } else if (name == "--keep-blanks") {
      options.style.keep_blanks = true;
    } else if (name == "--quote-text") {
      // Raises the quoting from the default only, so --quote-all wins whichever of the two comes
      // first.
      if (options.style.quoting == layout::Quoting::needed)
        options.style.quoting = layout::Quoting::text;
    } else if (name == "--quote-all") {
      options.style.quoting = layout::Quoting::all;
    } else if (name == "--decimal-comma") {
      options.style.numbers = layout::NumberStyle::decimal_comma;
    } else if (name == "--lf") {
      options.style.line_end = "\n";
    } else if (name == "--no-header") {
      options.header_row = false;
    } else if (name == "--header") {
      options.header_only = true;
    } else if (name == "--explain") {
      options.explain = true;
    } else if (name == "--bytes") {
      options.style.byte_columns = true;
    } else if (name == "--rdw") {
      if (options.framing == RecordFraming::fixed_length) return std::string(framed_both_ways);
      options.framing = RecordFraming::descriptors;
    } else if (name == "--bdw") {
      // Implies descriptor framing, so --rdw need not be given too. The byte order and counts_word
      // are left alone: "--rdw=little" may stand before or after.
      options.framing = RecordFraming::descriptors;
      options.descriptor.blocked = true;
    } else if (name == "--copybook") {
      options.copybook = true;
    } else if (name == "--comp-5-little-endian") {
      options.machine.little_endian_comp_5 = true;
    } else if (name == "--ieee-float") {
      options.machine.ieee_floats = true;
    } else if (name == "--infer") {
      options.infer = true;
    } else if (name == "--script") {
      options.script = true;
    } else if (name == "--skip-unknown") {
      options.skip_unknown = true;
    } else if (!flag) {
      std::optional<std::string_view> given = option.inline_value;
      // The next argument is taken whatever it begins with, so "--length-plus -4" works. Moving k
      // on keeps the value from being read again as an option or a file.
      if (!given && k + 1 < arguments.size()) given = arguments[++k];
      if (!given) return joined({name, " needs a value"});
      if (name == "--encoding") {
        const std::optional<Encoding> encoding = encoding_named(*given);
        if (!encoding) {
          return not_taken(
              "--encoding takes utf-8, latin1, cp1252, cp437, cp850 or the EBCDIC pages cp037, "
              "cp273, cp277, cp278, cp280, cp284, cp285, cp297, cp500, cp871, cp1047 and cp1140 "
              "to cp1149",
              *given);
        }
        options.style.encoding = *encoding;
      } else if (name == "--delimiter") {
        wrong = set_delimiter(*given, options.style);
      } else if (name == "--bad") {
        wrong = set_bad(*given, options.style);
      } else if (name == "--record-length") {
        if (options.framing == RecordFraming::descriptors) return std::string(framed_both_ways);
        wrong = set_record_length(*given, options);
      } else if (name == "--skip") {
        wrong = set_skip(*given, options);
      } else if (name == "--comment") {
        // An empty text is how the options say that no comment mark was given, as the check after
        // the loop shows, so it cannot also be a value. The same holds for --length-field and
        // --segment-field below.
        if (given->empty()) return "--comment takes the text that begins a comment line";
        options.comment = *given;
      } else if (name == "--length-field") {
        if (given->empty()) return "--length-field takes the name of a field of the layout";
        options.length_field = *given;
      } else if (name == "--length-plus") {
        wrong = set_length_added(*given, options.length_added);
      } else if (name == "--file-header") {
        wrong = set_edge_bytes(name, *given, std::numeric_limits<std::uint64_t>::max(),
                               options.header_bytes);
      } else if (name == "--file-trailer") {
        // The setter writes 64 bits while trailer_bytes is a std::size_t, hence the step through a
        // local. The limit is checked before the value is narrowed.
        std::uint64_t bytes = 0;
        wrong = set_edge_bytes(name, *given, most_trailer_bytes, bytes);
        options.trailer_bytes = static_cast<std::size_t>(bytes);
      } else if (name == "--output-dir" || name == "--record-type") {
        if (given->empty()) return joined({name, " needs a value"});
        (name == "--output-dir" ? options.output_dir : options.record_type) = *given;
      } else if (name == "--segment-field") {
        if (given->empty()) return "--segment-field takes the name of the copybook's segment id";
        options.segments.field = *given;
      } else if (name == "--segment" || name == "--segment-children") {
        wrong = add_segment_option(name == "--segment-children", *given, options);
      } else if (name == "--parent-key") {
        if (given->empty()) return "--parent-key takes the name of a field of a parent segment";
        options.parent_keys.push_back(*given);
      } else if (name == "--jobs") {
        wrong = set_jobs(*given, options.jobs);
      } else if (name == "--byte-range") {
        wrong = set_byte_range(*given, options.byte_range);
      } else if (name == "--null") {
        // The option may be repeated: each use adds one more value to the list.
        if (!layout::is_null_token(*given)) {
          wrong = not_taken("--null takes a value of printable ASCII characters", *given);
        }
        options.style.null_tokens.push_back(*given);
      } else {
        // Options that need a value and have no branch of their own above end here, so a new one
        // in the table needs its branch before this. The flag records that the number was given,
        // which the number alone cannot tell from a default.
        wrong = set_records(*given, options.explained_records);
        options.records_given = true;
      }
    } else {
      return joined({"unknown option \"", argument, "\""});
    }
    if (wrong) return wrong;
  }
  // Help and version need no files, so the rules below are not applied. A wrong option met during
  // the walk has already been reported.
  if (options.help || options.version) return std::nullopt;
  // This has to wait for the end of the walk, since --comment may come before the option that sets
  // the framing. Records measured by their counts are refused as well.
  if (!options.comment.empty() && options.framing != RecordFraming::lines) {
    return "--comment marks lines, and records of --record-length or --rdw are not lines";
  }
  // A range equal to the default counts as not given.
  if (options.byte_range != FileRange{} && (options.output_dir || options.infer)) {
    return "--byte-range converts a part of the data file to standard output: not with "
           "--output-dir or --infer";
  }
  // There is no layout file here, so the one file is the data. Returning from this branch skips
  // the segment rules and the count of files below, which expect a layout first.
  if (options.infer) {
    if (options.files.size() != 1) return "--infer takes one data file";
    if (options.framing == RecordFraming::measured) {
      return "--record-length counts reads the counts of a layout, not of --infer";
    }
    if (!options.length_field.empty()) {
      return "--length-field names a field of a layout, not of --infer";
    }
    return std::nullopt;
  }
  // The field and its choices must be given together or not at all. The message names the one that
  // is absent.
  if (options.segments.field.empty() != options.segments.choices.empty()) {
    return options.segments.field.empty()
               ? "--segment takes --segment-field NAME, the field whose value it maps"
               : "--segment-field takes --segment VALUE=RECORD for each value the field holds";
  }
  // Past the check above, an empty field means that there are no choices either, so one test is
  // enough to know that segments are not in use.
  if (options.segments.field.empty() &&
      (!options.hierarchy.empty() || !options.parent_keys.empty())) {
    return "--segment-children and --parent-key are for segments: give --segment-field NAME "
           "and --segment VALUE=RECORD";
  }
  if (!options.hierarchy.empty() && options.parent_keys.empty()) {
    return "--segment-children says which segments carry a --parent-key: give one";
  }
  if (options.header_only && !options.header_row)
    return "--header and --no-header exclude each other";
  // With --header, --explain or --script the layout file alone is enough. A data file may still
  // follow, as the upper limit is two in every case.
  const std::size_t least = options.header_only || options.explain || options.script ? 1 : 2;
  if (options.files.size() < least) {
    return options.files.empty() ? "give a layout file and a data file"
                                 : "give a data file after the layout file (- for standard input)";
  }
  if (options.files.size() > 2) return "too many files: give a layout file and a data file";
  // One range of a file writes the header row: the first, which holds the file's start.
  if (options.byte_range.first > 0 || options.byte_range.end == 0) options.header_row = false;
  return std::nullopt;
}

// The source keeps a pointer to the input and does not own it, so the input must outlive it. Call
// this after parse_options has succeeded: the values are copied as they stand, with no check here.
layout::RecordSource record_source(RecordInput& input, const CsvOptions& options) {
  layout::RecordSource source;
  source.input = &input;
  source.framing = options.framing;
  source.record_length = options.record_length;
  source.skipped_lines = options.skipped_lines;
  source.comment = options.comment;
  source.descriptor = options.descriptor;
  source.header_bytes = options.header_bytes;
  source.trailer_bytes = options.trailer_bytes;
  source.range = options.byte_range;
  return source;
}

}  // namespace zel::csv
