/*
 * Turns the text of a copybook into a list of data items joined into trees by their indices. The
 * text is cut into tokens, and EntryParser walks them once: parse finds the start of an entry,
 * read_entry gathers its clauses into an item up to the period, and place hangs the item below the
 * open group it belongs to. The steps share one position in the tokens, and each leaves it behind
 * what it has used. The first fault ends the reading with a LayoutError that tells line and
 * column.
 */
#include "layout/copybook_entries.h"

#include <algorithm>
#include <utility>

#include "layout/copybook_source.h"
#include "layout/layout.h"
#include "text/ascii.h"

namespace zel::layout {

namespace {

constexpr int record_level = 1;
constexpr int last_group_level = 49;
constexpr int renames_level = 66;
constexpr int independent_level = 77;
constexpr int condition_level = 88;
// Decimal digits of a value: 0 and 9 give 1, 10 gives 2, 1048576 gives 7.
constexpr std::size_t digit_count(std::size_t value) {
  std::size_t count = 1;
  for (; value >= 10; value /= 10) ++count;
  return count;
}

// Bounds the digits read_times converts. A number of this many digits may still be above
// longest_record, so the value is compared as well.
constexpr std::size_t longest_record_digits = digit_count(longest_record);

// The comparison is exact, so callers pass the word in upper case.
bool is_one_of(std::string_view word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Words that begin a clause, so that an entry's first word after the level is not its name.
bool begins_clause(std::string_view word) {
  // The list also ends the names that skip_names passes over, and it refuses a clause word where
  // REDEFINES or DEPENDING ON needs a name. An item named like one of these words would be read as
  // having no name.
  return is_one_of(word, {"PIC",
                          "PICTURE",
                          "USAGE",
                          "DISPLAY",
                          "COMP",
                          "COMPUTATIONAL",
                          "COMP-0",
                          "COMPUTATIONAL-0",
                          "COMP-1",
                          "COMP-2",
                          "COMP-3",
                          "COMP-4",
                          "COMP-5",
                          "COMPUTATIONAL-1",
                          "COMPUTATIONAL-2",
                          "COMPUTATIONAL-3",
                          "COMPUTATIONAL-4",
                          "COMPUTATIONAL-5",
                          "BINARY",
                          "PACKED-DECIMAL",
                          "NATIONAL",
                          "INDEX",
                          "POINTER",
                          "SIGN",
                          "LEADING",
                          "TRAILING",
                          "OCCURS",
                          "REDEFINES",
                          "VALUE",
                          "VALUES",
                          "JUSTIFIED",
                          "JUST",
                          "BLANK",
                          "SYNCHRONIZED",
                          "SYNC",
                          "GLOBAL",
                          "EXTERNAL"});
}

// Compiler-directing words of a listing that may stand between entries.
bool is_listing_directive(std::string_view word) {
  return is_one_of(word, {"EJECT", "SKIP1", "SKIP2", "SKIP3"});
}

// Maps the spellings of a usage to one value. COMP-5 stays apart from COMP and BINARY. A word that
// is no usage, or one that unread_usage knows, gives nothing.
std::optional<Usage> usage_of(std::string_view word) {
  if (word == "DISPLAY") return Usage::display;
  if (word == "NATIONAL") return Usage::national;
  if (is_one_of(word, {"COMP-3", "COMPUTATIONAL-3", "PACKED-DECIMAL"})) return Usage::packed;
  if (is_one_of(word, {"COMP", "COMPUTATIONAL", "COMP-0", "COMPUTATIONAL-0", "COMP-4",
                       "COMPUTATIONAL-4", "BINARY"})) {
    return Usage::binary;
  }
  if (is_one_of(word, {"COMP-5", "COMPUTATIONAL-5"})) return Usage::native_binary;
  if (is_one_of(word, {"COMP-1", "COMPUTATIONAL-1"})) return Usage::single_float;
  if (is_one_of(word, {"COMP-2", "COMPUTATIONAL-2"})) return Usage::double_float;
  return std::nullopt;
}

// Usages whose bytes are no value a record carries, with what they hold.
std::optional<std::string_view> unread_usage(std::string_view word) {
  if (is_one_of(word, {"POINTER", "FUNCTION-POINTER", "PROCEDURE-POINTER"})) return "an address";
  if (word == "INDEX") return "an index";
  return std::nullopt;
}

// One or two digits, so "1" and "05" pass and "001" does not. Whether the number is a level in use
// is checked later, in parse.
bool is_level_number(std::string_view word) {
  return !word.empty() && word.size() <= 2 && is_digits(word);
}

// The value of digits few enough that it cannot overflow.
std::size_t value_of_digits(std::string_view digits) {
  std::size_t value = 0;
  // For "49" the value goes from 0 to 4 to 49. The callers keep the digits few: two for a level,
  // longest_record_digits for a number of times.
  for (const char digit : digits) value = value * 10 + static_cast<std::size_t>(digit - '0');
  return value;
}

// Reads one list of tokens once: parse moves the finished entries out, so an object serves a
// single call. The tokens do not change after construction, which keeps the references to them
// held by the methods valid while the position moves on.
class EntryParser {
 public:
  explicit EntryParser(std::vector<CopybookToken> tokens) : tokens_(std::move(tokens)) {}

  CopybookEntries parse() {
    while (at_ < tokens_.size()) {
      const CopybookToken& token = tokens_[at_];
      const std::string word = upper_case(token.text);
      if (token.kind == TokenKind::period || is_listing_directive(word)) {
        ++at_;
        continue;
      }
      // Tested before the level number, so that the message says what to do about the word instead
      // of only asking for a level.
      if (word == "COPY" || word == "REPLACE") {
        fail(token, {word, " is not read: put the text it brings in its place"});
      }
      if (token.kind != TokenKind::word || !is_level_number(word)) {
        fail(token, {"expected a level number (01 to 49, 66, 77 or 88) to begin an entry, not \"",
                     token.text, "\""});
      }
      const int level = static_cast<int>(value_of_digits(word));
      // Entries of level 66 and 88 give names to items or values that are already there and take
      // no bytes in the record, so they are passed over and no item is made.
      if (level == renames_level || level == condition_level) {
        skip_entry(token);
        continue;
      }
      // Two digits can still give 0 or 50 to 99; of these only 77 is left as valid here, 66 and 88
      // being dealt with above.
      if ((level < record_level || level > last_group_level) && level != independent_level) {
        fail(token, {"the level number ", token.text, " is none of 01 to 49, 66, 77 and 88"});
      }
      // A level 77 item stands alone. As level 1 it closes all open groups in place and becomes a
      // top item.
      read_entry(level == independent_level ? record_level : level);
    }
    return std::move(entries_);
  }

 private:
  // The column goes into the text, while the line is handed over as a field of its own in the
  // error.
  [[noreturn]] static void fail(const CopybookToken& token,
                                std::initializer_list<TextPiece> message) {
    std::string text = joined({"column ", token.column, ": "});
    append_joined(text, message);
    throw LayoutError{token.line, std::move(text)};
  }

  // For messages only: an item without a name, or one written as FILLER, has an empty name.
  [[nodiscard]] static std::string_view item_named(const DataItem& item) {
    return item.name.empty() ? std::string_view("FILLER") : std::string_view(item.name);
  }

  // The next token of the entry, which must be there: an entry ends with its period.
  const CopybookToken& next(std::string_view expected) {
    // There is a last token to point at, because read_copybook_entries refuses an empty list. If
    // that token is four characters long and begins in column 20, the message tells column 24.
    if (at_ >= tokens_.size()) {
      // Where the last token ends.
      CopybookToken end = tokens_.back();
      end.column += end.text.size();
      fail(end, {"expected ", expected, " in the entry that begins on line ", entry_line_});
    }
    return tokens_[at_++];
  }

  // Looks ahead without moving, and is false at the end of the tokens. Only words match, so a
  // literal with the text of a keyword is not taken for one.
  [[nodiscard]] bool next_is(std::initializer_list<std::string_view> words) const {
    return at_ < tokens_.size() && tokens_[at_].kind == TokenKind::word &&
           is_one_of(upper_case(tokens_[at_].text), words);
  }

  void skip_word(std::initializer_list<std::string_view> words) {
    if (next_is(words)) ++at_;
  }

  void skip_entry(const CopybookToken& start) {
    // Set here too, since next names this line when the period is missing.
    entry_line_ = start.line;
    ++at_;
    while (next("the period that ends it").kind != TokenKind::period) {
    }
  }

  // Names after KEY IS or INDEXED BY: words up to the next clause or the period.
  void skip_names() {
    // ASCENDING, DESCENDING and INDEXED do not begin a clause in begins_clause, so they are named
    // here; otherwise they would be passed over as names and the loop in read_occurs would miss
    // them.
    while (at_ < tokens_.size() && tokens_[at_].kind == TokenKind::word &&
           !begins_clause(upper_case(tokens_[at_].text)) &&
           !is_one_of(upper_case(tokens_[at_].text), {"ASCENDING", "DESCENDING", "INDEXED"})) {
      ++at_;
    }
  }

  void read_entry(int level) {
    const CopybookToken& start = tokens_[at_++];
    entry_line_ = start.line;
    DataItem item;
    item.level = level;
    item.line = start.line;
    item.column = start.column;
    // The name may be left out: in "05 PIC X." the word after the level begins a clause, so the
    // item stays without a name and PIC is read as its first clause.
    if (at_ < tokens_.size() && tokens_[at_].kind == TokenKind::word &&
        !begins_clause(upper_case(tokens_[at_].text))) {
      const std::string& name = tokens_[at_++].text;
      if (upper_case(name) != "FILLER") item.name = name;
    } else if (at_ < tokens_.size() && tokens_[at_].kind == TokenKind::literal) {
      fail(tokens_[at_], {"expected a name or a clause after the level number, not the literal ",
                          tokens_[at_].text});
    }
    // Clauses may come in any order. A missing period shows in next when the tokens run out, or
    // earlier when the level number of the following entry is met as a clause.
    for (;;) {
      const CopybookToken& token = next("the period that ends it");
      if (token.kind == TokenKind::period) break;
      read_clause(token, item);
    }
    // Placed only when complete, so that place can tell from its PICTURE whether the entries after
    // it may go inside.
    place(std::move(item), start);
  }

  // The token is the clause's first word, already passed; the rest of the clause is used up here.
  // A second PICTURE, USAGE or SIGN replaces the first.
  void read_clause(const CopybookToken& token, DataItem& item) {
    const std::string word = upper_case(token.text);
    if (token.kind != TokenKind::word) {
      fail(token, {"expected a clause or the period that ends the entry, not ", token.text});
    }
    if (word == "PIC" || word == "PICTURE") {
      skip_word({"IS"});
      const CopybookToken& text = next("a picture string");
      std::string fault;
      // A literal in this place and a picture that does not parse end in the same message; only
      // the fault differs.
      if (text.kind != TokenKind::word) fault = "is not a picture string";
      std::optional<Picture> picture;
      if (fault.empty()) picture = parse_picture(text.text, fault);
      if (!picture) fail(text, {"the picture \"", text.text, "\" ", fault});
      item.picture = picture;
    } else if (word == "USAGE") {
      skip_word({"IS"});
      read_usage(next("a usage such as DISPLAY, COMP-3 or COMP"), item, true);
    } else if (usage_of(word) || unread_usage(word)) {
      // The word USAGE may be left out, so "COMP-3" alone means "USAGE IS COMP-3". The word is
      // already known as a usage here, so read_usage can only refuse it as one that is not read.
      read_usage(token, item, false);
    } else if (word == "SIGN" || word == "LEADING" || word == "TRAILING") {
      // SIGN may be left out as well: "LEADING SEPARATE" and "SIGN IS LEADING SEPARATE CHARACTER"
      // give the same sign clause.
      const CopybookToken* place_word = &token;
      if (word == "SIGN") {
        skip_word({"IS"});
        place_word = &next("LEADING or TRAILING");
      }
      const std::string place_name = upper_case(place_word->text);
      if (place_name != "LEADING" && place_name != "TRAILING") {
        fail(*place_word,
             {"expected LEADING or TRAILING after SIGN, not \"", place_word->text, "\""});
      }
      SignClause sign;
      sign.leading = place_name == "LEADING";
      if (next_is({"SEPARATE"})) {
        ++at_;
        sign.separate = true;
        skip_word({"CHARACTER"});
      }
      item.sign = sign;
    } else if (word == "OCCURS") {
      read_occurs(token, item);
    } else if (word == "REDEFINES") {
      const CopybookToken& target = next("the name of the item redefined");
      // Catches a missing name: in "REDEFINES PIC X(4)" the word PIC would otherwise become the
      // name of the target.
      if (target.kind != TokenKind::word || begins_clause(upper_case(target.text))) {
        fail(target,
             {"expected the name of the item that REDEFINES redefines, not \"", target.text, "\""});
      }
      // The name is kept as written and not looked up here; its line and column go with it.
      item.redefines = target.text;
      item.redefines_line = target.line;
      item.redefines_column = target.column;
    } else if (word == "VALUE" || word == "VALUES") {
      // The value is passed over and not kept. In VALUE "AB" & "CD" the loop takes each & together
      // with the literal behind it.
      skip_word({"IS", "ARE"});
      skip_word({"ALL"});
      next("a value");
      while (next_is({"&"})) {
        ++at_;
        next("a literal after &");
      }
    } else if (word == "JUSTIFIED" || word == "JUST") {
      skip_word({"RIGHT"});
    } else if (word == "BLANK") {
      skip_word({"WHEN"});
      const CopybookToken& zero = next("ZERO");
      // Checked but not kept in the item.
      if (!is_one_of(upper_case(zero.text), {"ZERO", "ZEROS", "ZEROES"})) {
        fail(zero, {"expected ZERO after BLANK WHEN, not \"", zero.text, "\""});
      }
    } else if (word == "SYNCHRONIZED" || word == "SYNC") {
      skip_word({"LEFT", "RIGHT"});
      item.synchronized = true;
    } else if (word == "GLOBAL" || word == "EXTERNAL" || word == "IS") {
      // Nothing of the record's bytes.
    } else {
      fail(token,
           {"expected a clause (PIC, USAGE, SIGN, OCCURS, REDEFINES, VALUE) or the period that "
            "ends the entry, not \"",
            token.text, "\""});
    }
  }

  static void read_usage(const CopybookToken& token, DataItem& item, bool after_usage) {
    const std::string word = upper_case(token.text);
    // Asked first, because usage_of does not know these words either and would lead to the message
    // for an unknown usage, without what the item holds.
    if (const std::optional<std::string_view> held = unread_usage(word)) {
      constexpr std::string_view read_usages =
          ", which is not read; expected DISPLAY, NATIONAL, COMP-3, PACKED-DECIMAL, COMP, COMP-0, "
          "COMP-1, COMP-2, COMP-4, COMP-5 or BINARY";
      fail(token, {"the item ", item_named(item), " has USAGE ", word, ", ", *held, read_usages});
    }
    const std::optional<Usage> usage = usage_of(word);
    if (!usage) {
      fail(token, {after_usage ? "the usage \"" : "\"", token.text,
                   "\" is none of DISPLAY, NATIONAL, COMP-3, PACKED-DECIMAL, COMP, COMP-0, COMP-1, "
                   "COMP-2, COMP-4, COMP-5 and BINARY"});
    }
    item.usage = usage;
  }

  // Sets the least and the most times. "OCCURS 5" gives 5 and 5, "OCCURS 2 TO 10 DEPENDING ON N"
  // gives 2 and 10, and "OCCURS 10 DEPENDING ON N" gives 0 and 10. The most may equal the least
  // but not be below it.
  void read_occurs(const CopybookToken& occurs, DataItem& item) {
    std::size_t times = read_times(false);
    item.least_occurs = times;
    const bool has_to = next_is({"TO"});
    if (has_to) {
      ++at_;
      times = read_times(true);
      if (times < item.least_occurs) {
        // The number that read_times has just passed, so the message points at it and not at the
        // token behind it.
        fail(tokens_[at_ - 1],
             {"expected a number of times of at least ", item.least_occurs, " after TO"});
      }
    }
    item.occurs = times;
    skip_word({"TIMES"});
    if (next_is({"DEPENDING"})) {
      ++at_;
      // Without TO, any count up to the most.
      if (!has_to) item.least_occurs = 0;
      skip_word({"ON"});
      const CopybookToken& count = next("the name of the item that holds the count");
      if (count.kind != TokenKind::word || begins_clause(upper_case(count.text))) {
        fail(count, {"expected the name of the item that holds the count after DEPENDING ON, "
                     "not \"",
                     count.text, "\""});
      }
      item.depending_on = count.text;
      item.depending_line = count.line;
      item.depending_column = count.column;
      // Groups are kept in the order written: "N OF A IN B" gives A, then B.
      while (next_is({"OF", "IN"})) {
        ++at_;
        const CopybookToken& group = next("the name of a group after OF");
        if (group.kind != TokenKind::word || begins_clause(upper_case(group.text))) {
          fail(group, {"expected the name of a group around ", count.text, " after OF, not \"",
                       group.text, "\""});
        }
        item.depending_groups.push_back(group.text);
      }
    } else if (has_to) {
      // Points back at the word OCCURS, as what is wrong here is a part that is not there.
      fail(occurs, {"the item ", item_named(item),
                    " has OCCURS ... TO without DEPENDING ON; expected the item that holds "
                    "the count"});
    }
    // Keys and index names may come several times and in any order. They are passed over and
    // nothing of them is kept.
    for (;;) {
      if (next_is({"ASCENDING", "DESCENDING"})) {
        ++at_;
        skip_word({"KEY"});
        skip_word({"IS"});
        skip_names();
      } else if (next_is({"INDEXED"})) {
        ++at_;
        skip_word({"BY"});
        skip_names();
      } else {
        return;
      }
    }
  }

  // The number of OCCURS n or of TO m: 0 only as the least of a variable table.
  std::size_t read_times(bool after_to) {
    const CopybookToken& count = next("the number of times");
    // Digits no more than the longest record has cannot overflow.
    const bool number = count.kind == TokenKind::word && !count.text.empty() &&
                        count.text.size() <= longest_record_digits && is_digits(count.text);
    const std::size_t times = number ? value_of_digits(count.text) : 0;
    // Looks at the word behind the number: "OCCURS 0 TO 5" is allowed, while "OCCURS 0 TIMES" and
    // "TO 0" are refused.
    const bool least_of_range = !after_to && next_is({"TO"});
    if (!number || (times == 0 && !least_of_range) || times > longest_record) {
      fail(count, {"expected the number of times after ", after_to ? "TO" : "OCCURS",
                   ", a whole number from 1 to ", longest_record, ", not \"", count.text, "\""});
    }
    return times;
  }

  void place(DataItem item, const CopybookToken& start) {
    while (!open_.empty() && entries_.items[open_.back()].level >= item.level) open_.pop_back();
    // The loop above has closed every entry whose level is not lower than this one's. After levels
    // 01, 05 and 10, another 05 closes the 10 and the 05 and goes into the 01.
    const std::size_t index = entries_.items.size();
    if (open_.empty()) {
      entries_.top_items.push_back(index);
    } else {
      // The reference is used only before the new item is added, since adding to the list may move
      // the items. Open groups are kept as indices for the same reason.
      DataItem& parent = entries_.items[open_.back()];
      if (parent.picture) {
        fail(start,
             {"the item ", item_named(parent), " on line ", parent.line,
              " has a PICTURE, so it holds no items; expected a level of at most ", parent.level});
      }
      parent.children.push_back(index);
    }
    entries_.items.push_back(std::move(item));
    open_.push_back(index);
  }

  std::vector<CopybookToken> tokens_;
  // The next token not yet used; it only moves forward.
  std::size_t at_ = 0;
  std::size_t entry_line_ = 0;  // where the entry being read begins
  CopybookEntries entries_;
  // Indices into the items, outermost first. Their levels rise strictly, since place removes every
  // entry of the same or a higher level before it adds one.
  std::vector<std::size_t> open_;  // the groups an entry of a higher level goes into
};

}  // namespace

CopybookEntries read_copybook_entries(std::string_view text) {
  std::vector<CopybookToken> tokens = copybook_tokens(text);
  // Refused here because EntryParser counts on at least one token when it reports an entry without
  // its end.
  if (tokens.empty()) fail_layout(0, {"expected a copybook's entries; the file has none"});
  return EntryParser(std::move(tokens)).parse();
}

}  // namespace zel::layout
