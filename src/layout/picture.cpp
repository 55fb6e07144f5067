/*
 * Reads a PICTURE string in two steps. symbols_of splits the text into symbols with repeat counts
 * and refuses unknown symbols, bad counts and excessive length. parse_picture then picks the kind
 * from how often groups of symbols occur: N first, then X and A, then plain numbers, which numeric
 * works out, and last edited ones, which reads_as_number divides into numbers and text. A refused
 * string yields nothing and leaves its reason in fault, which success does not touch.
 */
#include "layout/picture.h"

#include <algorithm>
#include <vector>

#include "layout/layout.h"
#include "text/ascii.h"
#include "text/whole_number.h"

namespace zel::layout {

namespace {

// One symbol of the string and how many times it stands there: CR and DB are one symbol of
// two characters.
struct Symbol {
  // Points at a literal or into single_symbols, not into the parsed text, so it is upper case and
  // outlives that text.
  std::string_view name;
  std::size_t count = 1;
};

constexpr std::string_view single_symbols = "AXN9SVPZ*,.+-$B0/";
// Enough digits for any repeat count a record can hold.
constexpr std::size_t longest_repeat_count = 7;

std::optional<std::vector<Symbol>> symbols_of(std::string_view text, std::string& fault) {
  std::vector<Symbol> symbols;
  std::size_t total = 0;
  for (std::size_t at = 0; at < text.size();) {
    const char c = upper_case(text[at]);
    const char next = at + 1 < text.size() ? upper_case(text[at + 1]) : '\0';
    Symbol symbol;
    // Pairs come first, as neither C nor D stands in single_symbols: a C without its R goes on to
    // the fault below.
    if ((c == 'C' && next == 'R') || (c == 'D' && next == 'B')) {
      symbol.name = c == 'C' ? "CR" : "DB";
      at += 2;
    } else if (const std::size_t known = single_symbols.find(c); known != std::string_view::npos) {
      symbol.name = single_symbols.substr(known, 1);
      ++at;
    } else {
      fault = "has " + std::string(1, text[at]) +
              ", which is none of the symbols A X N 9 S V P Z * , . + - CR DB $ B 0 /";
      return std::nullopt;
    }
    // Only a count right after a symbol is taken here; a parenthesis elsewhere, as in (3)9 or
    // 9(3)(2), meets the lookup above and is refused as an unknown symbol.
    if (at < text.size() && text[at] == '(') {
      const std::size_t close = text.find(')', at);
      const std::string_view count = text.substr(at + 1, close - at - 1);
      if (close == std::string_view::npos || count.empty() || count.size() > longest_repeat_count ||
          !is_digits(count)) {
        fault = "has a repeat count that is not a whole number in parentheses";
        return std::nullopt;
      }
      symbol.count = *whole_number_in<std::size_t>(count);  // all digits, few enough to fit
      if (symbol.count == 0) {
        fault = "repeats a symbol 0 times";
        return std::nullopt;
      }
      at = close + 1;
    }
    total += symbol.count * symbol.name.size();
    // Tested after each symbol, whose count has at most seven digits, so a long string is refused
    // well before total could overflow.
    if (total > longest_record) {
      fault = "is longer than " + std::to_string(longest_record) + " characters";
      return std::nullopt;
    }
    symbols.push_back(symbol);
  }
  if (symbols.empty()) {
    fault = "is empty";
    return std::nullopt;
  }
  return symbols;
}

// Adds up repeats, not entries: 9(3)9 is two entries and counts 4 for "9".
std::size_t count_of(const std::vector<Symbol>& symbols, std::string_view names) {
  std::size_t count = 0;
  for (const Symbol& symbol : symbols) {
    const bool single =
        symbol.name.size() == 1 && names.find(symbol.name) != std::string_view::npos;
    if (single || symbol.name == names) count += symbol.count;
  }
  return count;
}

// Called once only 9, S, V and P can be left. S9(5)V99 gives 7 digits, 2 decimals and 7
// characters, as S and V add none.
std::optional<Picture> numeric(const std::vector<Symbol>& symbols, std::string& fault) {
  Picture picture;
  picture.kind = PictureKind::numeric;
  bool after_v = false;
  bool digits_seen = false;
  bool scaled_before = false;
  for (std::size_t k = 0; k < symbols.size(); ++k) {
    const std::string_view name = symbols[k].name;
    if (name == "S") {
      if (k != 0 || symbols[k].count != 1) {
        fault = "has an S that is not its first and only sign";
        return std::nullopt;
      }
      picture.is_signed = true;
    } else if (name == "V") {
      if (after_v || symbols[k].count != 1) {
        fault = "has more than one V";
        return std::nullopt;
      }
      after_v = true;
    } else if (name == "P" && digits_seen) {
      if (after_v) {
        fault = "has a P after both its V and its digits";
        return std::nullopt;
      }
      // 99PP stores two digits with scale 2, so a stored 12 stands for 1200.
      picture.scale +=
          static_cast<unsigned>(std::min<std::size_t>(symbols[k].count, longest_record));
    } else if (name == "P") {
      // A P ahead of the digits puts the point before itself, so the digits after it are decimal
      // places too: PP9 has 3 decimals and 1 digit, a stored 5 being 0.005.
      scaled_before = true;
      picture.decimals +=
          static_cast<unsigned>(std::min<std::size_t>(symbols[k].count, longest_record));
    } else {
      if (picture.scale > 0) {
        fault = "has digits after the P that scales it, which stands at one end of the digits";
        return std::nullopt;
      }
      digits_seen = true;
      picture.digits += symbols[k].count;
      if (after_v || scaled_before) picture.decimals += static_cast<unsigned>(symbols[k].count);
    }
  }
  if (!digits_seen) {
    fault = "has no 9 for a digit";
    return std::nullopt;
  }
  picture.characters = picture.digits;
  return picture;
}

// Edited digits the number reader takes: 9 and Z, a point or a V, and one sign, fixed at
// either end or floating at the front.
bool reads_as_number(const std::vector<Symbol>& symbols) {
  if (count_of(symbols, "*,$B0/") + count_of(symbols, "CR") + count_of(symbols, "DB") > 0) {
    return false;
  }
  if (count_of(symbols, ".") + count_of(symbols, "V") > 1) return false;
  if (count_of(symbols, "+") > 0 && count_of(symbols, "-") > 0) return false;
  std::vector<std::size_t> signs;
  for (std::size_t k = 0; k < symbols.size(); ++k) {
    if (symbols[k].name == "+" || symbols[k].name == "-") signs.push_back(k);
  }
  if (signs.size() > 1) return false;
  // A single sign must be the first or the last symbol: -9 and 9- pass, 9-9 does not.
  if (signs.size() == 1 && signs[0] != 0 && signs[0] + 1 != symbols.size()) return false;
  const bool floating = signs.size() == 1 && signs[0] == 0 && symbols[0].count > 1;
  if (signs.size() == 1 && signs[0] != 0 && symbols[signs[0]].count > 1) return false;
  return count_of(symbols, "9Z") > 0 || floating;
}

}  // namespace

std::optional<Picture> parse_picture(std::string_view text, std::string& fault) {
  const std::optional<std::vector<Symbol>> parsed = symbols_of(text, fault);
  if (!parsed) return std::nullopt;
  const std::vector<Symbol>& symbols = *parsed;
  const std::size_t letters = count_of(symbols, "XA");
  const std::size_t national = count_of(symbols, "N");
  const std::size_t number_only = count_of(symbols, "SVP");
  const std::size_t editing =
      count_of(symbols, "Z*,.+-$") + count_of(symbols, "CR") + count_of(symbols, "DB");
  const std::size_t insertion = count_of(symbols, "B0/");
  Picture picture;
  // Counts written positions: S, V and P take none, CR and DB two each, so Z(3).99CR comes to 8.
  for (const Symbol& symbol : symbols) {
    if (symbol.name != "S" && symbol.name != "V" && symbol.name != "P") {
      picture.characters += symbol.count * symbol.name.size();
    }
  }
  if (national > 0) {
    if (national != picture.characters) {
      fault = "mixes N with other symbols";
      return std::nullopt;
    }
    picture.kind = PictureKind::national;
    return picture;
  }
  if (letters > 0) {
    if (number_only + editing > 0) {
      fault = "mixes X or A with the number symbols S, V, P or numeric editing";
      return std::nullopt;
    }
    picture.kind = PictureKind::alphanumeric;
    return picture;
  }
  // numeric starts a Picture of its own, so the character count made above is dropped.
  if (editing + insertion == 0) return numeric(symbols, fault);
  if (count_of(symbols, "SP") > 0) {
    fault = "mixes S or P with numeric editing";
    return std::nullopt;
  }
  if (count_of(symbols, "V") > 1) {
    fault = "has more than one V";
    return std::nullopt;
  }
  // Editing that the number reader does not take is kept as text rather than refused.
  if (!reads_as_number(symbols)) {
    picture.kind = PictureKind::edited_text;
    return picture;
  }
  picture.kind = PictureKind::edited_number;
  // A written point sets has_point and leaves decimals at 0, while V makes them count: ZZ9.99 has
  // 5 digits and 6 characters, ZZ9V99 has 5 digits, 2 decimals and 5 characters.
  picture.has_point = count_of(symbols, ".") > 0;
  bool after_v = false;
  for (const Symbol& symbol : symbols) {
    if (symbol.name == "V") after_v = true;
    if (symbol.name == "9" || symbol.name == "Z") {
      picture.digits += symbol.count;
      if (after_v) picture.decimals += static_cast<unsigned>(symbol.count);
    }
  }
  return picture;
}

}  // namespace zel::layout
