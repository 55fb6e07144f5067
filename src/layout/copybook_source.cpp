#include "layout/copybook_source.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

#include "layout/layout.h"
#include "text/ascii.h"

namespace zel::layout {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::size_t indicator_column = 7;      // from 1
constexpr std::size_t last_program_column = 72;  // columns after it are the identification area
constexpr std::size_t tab_width = 8;
constexpr char end_of_file_mark = '\x1A';

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

bool is_quote(char c) {
  return c == '\'' || c == '"';
}

// An editor's end-of-file mark and the NUL padding of a transfer are not source.
std::string_view without_end_padding(std::string_view text) {
  constexpr std::string_view padding("\x1A\0\r\n ", 5);
  const std::size_t last = text.find_last_not_of(padding);
  const std::size_t end = last == std::string_view::npos ? 0 : last + 1;
  const std::string_view tail = text.substr(end);
  if (tail.find(end_of_file_mark) == std::string_view::npos &&
      tail.find('\0') == std::string_view::npos) {
    return text;
  }
  return text.substr(0, end);
}

// The line with its tabs expanded to the next stop, as compilers place what follows them.
std::string expanded(std::string_view line) {
  std::string text;
  for (const char c : line) {
    if (c == '\t') {
      text.append(tab_width - text.size() % tab_width, ' ');
    } else {
      text += c;
    }
  }
  return text;
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(expanded(line));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

enum class SourceFormat { fixed, free };

// The text from the line's first word, in capitals, where that word begins a compiler
// directive (>>SOURCE FORMAT FREE, $SET SOURCEFORMAT"FREE"); nothing otherwise.
std::optional<std::string> directive_in(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  std::string upper = upper_case(text.substr(first));
  if (!upper.starts_with(">>") && !upper.starts_with("$SET")) return std::nullopt;
  return upper;
}

// A compiler directive line, which no entry is part of, after a sequence area or not; the
// format it sets, if it sets one.
bool is_directive(std::string_view line, std::optional<SourceFormat>& format) {
  std::optional<std::string> directive = directive_in(line);
  if (!directive && line.size() > indicator_column) {
    directive = directive_in(line.substr(indicator_column));
  }
  if (!directive) return false;
  if (directive->find("SOURCE") != std::string::npos) {
    if (directive->find("FREE") != std::string::npos) format = SourceFormat::free;
    if (directive->find("FIXED") != std::string::npos) format = SourceFormat::fixed;
  }
  return true;
}

bool is_indicator(char c) {
  return is_blank(c) || c == '*' || c == '/' || c == '-' || c == 'D' || c == 'd';
}

// Code that begins before column 8 rather than a sequence area of any bytes: a character no
// indicator is in column 7, or a level number with the word after it in columns 1 to 7, as
// in "01 REC.".
bool holds_code_before_column_8(std::string_view line) {
  if (line.size() >= indicator_column && !is_indicator(line[indicator_column - 1])) return true;
  const std::size_t level = line.find_first_not_of(' ');
  if (level == std::string_view::npos || level + 1 >= indicator_column) return false;
  constexpr std::size_t most_level_digits = 2;
  std::size_t end = level;
  while (end < line.size() && is_digit(line[end])) ++end;
  const std::size_t digits = end - level;
  if (digits == 0 || digits > most_level_digits) return false;
  if (end == line.size() || line[end] != ' ') return false;
  // No word after it is npos, past column 7 too.
  return line.find_first_not_of(' ', end) < indicator_column;
}

// The format the file begins in: free where a line before the first directive holds code
// before column 8.
SourceFormat first_format(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    std::optional<SourceFormat> ignored;
    if (is_directive(line, ignored)) break;
    if (holds_code_before_column_8(line)) return SourceFormat::free;
  }
  return SourceFormat::fixed;
}

// The source as one text, its lines joined by a blank and continued lines joined as the
// continuation says; the line and column each byte came from.
class JoinedSource {
 public:
  explicit JoinedSource(bool lenient) : lenient_(lenient) {}

  void add_line(std::string_view content, std::size_t line, std::size_t first_column,
                bool continues) {
    std::size_t from = 0;
    if (continues && !text_.empty()) {
      from = std::min(content.find_first_not_of(" \t"), content.size());
      if (open_quote_ != 0) {
        // A continued literal goes on after the quote that begins the continuation.
        if (from < content.size() && content[from] == open_quote_) ++from;
      } else {
        while (!text_.empty() && is_blank(text_.back())) drop_last();
      }
    } else {
      if (open_quote_ != 0) unclosed_literal();
      if (!text_.empty()) append(' ', places_.back());
    }
    for (std::size_t k = from; k < content.size(); ++k) {
      const char c = content[k];
      const std::pair<std::size_t, std::size_t> here{line, first_column + k};
      if (open_quote_ == 0 && c == '*' && k + 1 < content.size() && content[k + 1] == '>') break;
      if (open_quote_ == 0 && is_quote(c)) {
        open_quote_ = c;
        literal_place_ = here;
      } else if (c == open_quote_) {
        open_quote_ = 0;
      }
      append(c, here);
    }
  }

  void finish() {
    if (open_quote_ != 0) unclosed_literal();
  }

  [[nodiscard]] const std::string& text() const { return text_; }
  [[nodiscard]] std::pair<std::size_t, std::size_t> place(std::size_t at) const {
    return places_[at];
  }

 private:
  void append(char c, std::pair<std::size_t, std::size_t> place) {
    text_ += c;
    places_.push_back(place);
  }

  void drop_last() {
    text_.pop_back();
    places_.pop_back();
  }

  // Where only the words matter, a literal left open is closed where its line ends.
  void unclosed_literal() {
    if (lenient_) {
      append(open_quote_, places_.back());
      open_quote_ = 0;
      return;
    }
    throw LayoutError{literal_place_.first,
                      "column " + std::to_string(literal_place_.second) +
                          ": expected the literal that begins here to end with its quote on "
                          "its line, or on a continuation line"};
  }

  bool lenient_ = false;
  std::string text_;
  std::vector<std::pair<std::size_t, std::size_t>> places_;
  char open_quote_ = 0;
  std::pair<std::size_t, std::size_t> literal_place_;
};

JoinedSource joined_source(std::string_view text, bool lenient) {
  if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
  const std::vector<std::string> lines = lines_of(without_end_padding(text));
  SourceFormat format = first_format(lines);
  JoinedSource source(lenient);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string_view line = lines[k];
    std::optional<SourceFormat> set;
    if (is_directive(line, set)) {
      format = set.value_or(format);
      continue;
    }
    if (format == SourceFormat::free) {
      // No entry begins with * or /: such a line is a comment box's, as in fixed format.
      const std::size_t first = line.find_first_not_of(' ');
      if (first != std::string_view::npos && (line[first] == '*' || line[first] == '/') &&
          !line.substr(first).starts_with("*>")) {
        continue;
      }
      source.add_line(line, k + 1, 1, false);
      continue;
    }
    if (line.size() < indicator_column) continue;
    const char indicator = line[indicator_column - 1];
    if (indicator == '*' || indicator == '/' || indicator == 'D' || indicator == 'd') continue;
    const std::string_view content =
        line.substr(indicator_column, last_program_column - indicator_column);
    source.add_line(content, k + 1, indicator_column + 1, indicator == '-');
  }
  source.finish();
  return source;
}

// A comma or semicolon before a blank separates words as a blank does; a period there ends the
// entry.
bool ends_a_word(const std::string& text, std::size_t at) {
  const char c = text[at];
  if (is_blank(c)) return true;
  if (c != '.' && c != ',' && c != ';') return false;
  return at + 1 == text.size() || is_blank(text[at + 1]);
}

}  // namespace

std::vector<CopybookToken> copybook_tokens(std::string_view text, SourceFaults faults) {
  const JoinedSource source = joined_source(text, faults == SourceFaults::passed_over);
  const std::string& source_text = source.text();
  std::vector<CopybookToken> tokens;
  std::size_t at = 0;
  while (at < source_text.size()) {
    if (ends_a_word(source_text, at) && source_text[at] != '.') {
      ++at;
      continue;
    }
    CopybookToken token;
    std::tie(token.line, token.column) = source.place(at);
    if (source_text[at] == '.' && ends_a_word(source_text, at)) {
      token.kind = TokenKind::period;
      token.text = ".";
      tokens.push_back(std::move(token));
      ++at;
      continue;
    }
    const std::size_t begin = at;
    while (at < source_text.size() && !ends_a_word(source_text, at)) {
      const char c = source_text[at++];
      if (!is_quote(c)) continue;
      token.kind = TokenKind::literal;
      // The quote closes the literal unless a second one follows it, which stands for one.
      while (at < source_text.size()) {
        if (source_text[at++] != c) continue;
        if (at < source_text.size() && source_text[at] == c) {
          ++at;
          continue;
        }
        break;
      }
    }
    token.text = source_text.substr(begin, at - begin);
    tokens.push_back(std::move(token));
  }
  return tokens;
}

}  // namespace zel::layout
