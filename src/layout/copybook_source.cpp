#include "layout/copybook_source.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "layout/layout.h"

namespace zel {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::size_t indicator_column = 7;      // from 1
constexpr std::size_t last_program_column = 72;  // columns after it are the identification area
constexpr std::size_t last_fixed_column = 80;    // a fixed-format card has no more

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

bool all_blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), is_blank);
}

bool is_quote(char c) {
  return c == '\'' || c == '"';
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

bool looks_fixed(std::string_view line) {
  if (all_blank(line)) return true;
  const std::size_t last_content = line.find_last_not_of(" \t");
  if (last_content >= last_fixed_column) return false;
  const char indicator = line.size() >= indicator_column ? line[indicator_column - 1] : ' ';
  // A comment line may hold anything before its indicator.
  if (indicator == '*' || indicator == '/') return true;
  const std::string_view sequence = line.substr(0, std::min(line.size(), indicator_column - 1));
  const bool numbered = std::all_of(sequence.begin(), sequence.end(),
                                    [](char c) { return is_blank(c) || (c >= '0' && c <= '9'); });
  return numbered &&
         (is_blank(indicator) || indicator == '-' || indicator == 'D' || indicator == 'd');
}

// The source as one text, its lines joined by a blank and continued lines joined as the
// continuation says; the line and column each byte came from.
class JoinedSource {
 public:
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

  void finish() const {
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

  [[noreturn]] void unclosed_literal() const {
    throw LayoutError{literal_place_.first,
                      "column " + std::to_string(literal_place_.second) +
                          ": expected the literal that begins here to end with its quote on "
                          "its line, or on a continuation line"};
  }

  std::string text_;
  std::vector<std::pair<std::size_t, std::size_t>> places_;
  char open_quote_ = 0;
  std::pair<std::size_t, std::size_t> literal_place_;
};

JoinedSource joined_source(std::string_view text) {
  if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
  const std::vector<std::string_view> lines = lines_of(text);
  const bool fixed = std::all_of(lines.begin(), lines.end(), looks_fixed);
  JoinedSource source;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string_view line = lines[k];
    if (!fixed) {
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

std::vector<CopybookToken> copybook_tokens(std::string_view text) {
  const JoinedSource source = joined_source(text);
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

}  // namespace zel
