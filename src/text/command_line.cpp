/*
 * Splits a raw command line in two steps: after_command_name skips the first word, and
 * split_arguments cuts the rest into arguments, writing their unquoted bytes one after another
 * into the caller's buffer. Both walk the text once with a quoted flag, and both ask is_lead_byte
 * so that the second byte of a character is never taken for syntax.
 */
#include "text/command_line.h"

#include <cstddef>

namespace zel {

namespace {

constexpr char double_quote = '"';
constexpr char backslash = '\\';
constexpr char carriage_return = '\r';

bool is_separator(char c) {
  return c == ' ' || c == '\t';
}

bool starts_two_byte_character(char c, LeadByteTest is_lead_byte) {
  return is_lead_byte(static_cast<unsigned char>(c));
}

}  // namespace

std::string_view after_command_name(std::string_view line, LeadByteTest is_lead_byte) {
  bool quoted = false;
  std::size_t at = 0;
  while (at < line.size() && (quoted || !is_separator(line[at]))) {
    if (line[at] == double_quote) quoted = !quoted;
    // The second byte of a character could look like a quote or a blank; it is neither.
    at += starts_two_byte_character(line[at], is_lead_byte) ? 2U : 1U;
  }
  // A lead byte at the very end moves at one past the size, where substr would throw. The text
  // returned still starts with its separator, which split_arguments skips.
  return at < line.size() ? line.substr(at) : std::string_view{};
}

void split_arguments(std::string_view text, LeadByteTest is_lead_byte, std::span<char> bytes,
                     std::vector<std::string_view>& arguments) {
  if (const std::size_t end = text.find(carriage_return); end != std::string_view::npos) {
    text = text.substr(0, end);
  }
  std::size_t written = 0;
  std::size_t at = 0;
  for (;;) {
    while (at < text.size() && is_separator(text[at])) ++at;
    if (at == text.size()) return;

    // Each byte written uses up at least one byte read, so written never passes at and text.size()
    // bytes are enough.
    const std::size_t argument_start = written;
    bool quoted = false;
    while (at < text.size() && (quoted || !is_separator(text[at]))) {
      const char c = text[at];
      if (starts_two_byte_character(c, is_lead_byte)) {
        bytes[written++] = c;
        if (++at < text.size()) bytes[written++] = text[at++];
        continue;
      }
      if (c == backslash) {
        const std::size_t run_start = at;
        while (at < text.size() && text[at] == backslash) ++at;
        const std::size_t run = at - run_start;
        const bool before_quote = at < text.size() && text[at] == double_quote;
        // Before a quote, each pair is one backslash and an odd one makes the quote a letter.
        std::size_t kept = before_quote ? run / 2 : run;
        while (kept-- > 0) bytes[written++] = backslash;
        // In a\\\"b the run is 3: one backslash is kept and the quote is a letter, giving a\"b.
        // After an even run the quote stays unread, and the next turn toggles quoted.
        if (before_quote && run % 2 == 1) {
          bytes[written++] = double_quote;
          ++at;
        }
        continue;
      }
      if (c == double_quote) {
        quoted = !quoted;
      } else {
        bytes[written++] = c;
      }
      ++at;
    }
    // Reached for "" too, which therefore gives an empty argument.
    arguments.emplace_back(bytes.data() + argument_start, written - argument_start);
  }
}

}  // namespace zel
