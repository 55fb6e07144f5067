/*
 * Checks the copybook reader by giving it small copybooks as string literals and comparing what
 * comes back. Most tests flatten the resulting Layout to text with the described functions, so
 * that one string comparison covers the names, places, types and order of its fields. What that
 * text leaves out, such as record types, the item list, source lines and variable tables, has
 * tests that read those members directly. Copybooks that must be refused are held to the line and
 * part of the message in the LayoutError they throw, and a last test covers the recognition of a
 * copybook by its text.
 */
#include "layout/copybook_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace zel::layout {
namespace {

// A field as one line: name, first byte from 0, length, type, decimals and storage.
std::string described(const Field& field) {
  // A skipped field is printed by given_name and a written one by name, which is where a qualified
  // name such as G1.X shows. The given name still carries occurrence numbers, as FILLER_1_1 does.
  std::string text = (field.type == FieldType::skip ? field.given_name : field.name) + " " +
                     std::to_string(field.first) + "+" + std::to_string(field.length) + " " +
                     std::string(type_name(field.type));
  // Only decimals implied by the picture are printed. PIC +ZZ9V99 gives 6 bytes and "decimal/2",
  // while PIC -(5)9.99 gives 9 bytes and plain "decimal", because its point is itself a byte of
  // the data.
  if (field.decimals > 0) text += "/" + std::to_string(field.decimals);
  // Display storage adds nothing, so a number with a separate sign reads like an unsigned one
  // except for its length: PIC S9(3)V9 SIGN LEADING SEPARATE has 4 digits and a sign byte, hence
  // "3+5 decimal/1".
  switch (field.storage) {
    case NumberStorage::display:
      break;
    // The sign shares a byte with a digit, so S adds no length: PIC S9(3) stays 3 bytes. Only a
    // leading sign is spelled out; plain "zoned" means trailing.
    case NumberStorage::overpunch:
      text += field.sign_place == SignPlace::leading ? " zoned-leading" : " zoned";
      break;
    // Packed digits go two to a byte with a half byte for the sign, so the length is digits / 2 +
    // 1, rounded down: 9 digits take 5 bytes and 4 digits take 3. The text doesn't tell signed
    // from unsigned here, so is_signed isn't compared for packed fields.
    case NumberStorage::packed:
      text += " packed";
      break;
    // The length follows the digit count, decimals included: up to 4 digits take 2 bytes, up to 9
    // take 4, up to 18 take 8 and up to 38 take 16. PIC S9(9)V99 has 11 digits and so takes 8.
    case NumberStorage::binary:
      text += field.is_signed ? " binary" : " unsigned-binary";
      break;
    case NumberStorage::little_endian_binary:
      text += field.is_signed ? " little-endian" : " unsigned-little-endian";
      break;
    case NumberStorage::hex_float:
      text += " hex-float";
      break;
    case NumberStorage::ieee_float:
      text += " ieee-float";
      break;
  }
  // A P after the digits takes no byte and multiplies the value: PIC 9(5)PPP is 5 bytes "*10^3". A
  // P before the digits shows up in decimals instead, so PIC PP99 is 2 bytes with 4 decimals.
  if (field.scale > 0) text += " *10^" + std::to_string(field.scale);
  // The note says why a field is skipped, for instance "redefines D". A note on a field that is
  // written isn't printed, so these comparisons wouldn't notice one.
  if (!field.note.empty() && field.type == FieldType::skip) text += " (" + field.note + ")";
  return text;
}

// Fields are printed in the order the layout holds them, so a change of order fails a comparison
// as surely as a wrong offset. The closing line shows bytes that no field covers, such as slack or
// a longer redefinition at the end.
std::string described(const Layout& layout) {
  std::string text;
  for (const Field& field : layout.fields) text += described(field) + "\n";
  return text + "record " + std::to_string(layout.record_length) + ", extent " +
         std::to_string(layout.extent) + "\n";
}

// Each case is a whole copybook with the complete text expected from described, so an extra or a
// lost field fails as well. The offsets depend on each other: a changed length early in a copybook
// moves every field after it that doesn't redefine an earlier one.
TEST(ReadCopybook, FieldsOfEachKindOfItem) {
  // In the SYNC case, U starts at byte 39 after GY. U1_1 needs a multiple of 4, so one slack byte
  // puts it at 40, and U2_1 follows at 44. That makes 6 bytes, and 2 more of slack round the entry
  // up to 8, so that the second entry, from 47, has U1_2 aligned at 48. The last entry keeps its
  // slack too, which is why P comes at 55 and not 53.
  const struct {
    const char* what;
    // Spacing inside these literals matters in the fixed-format cases, where the sequence area,
    // the comment mark and the continuation hyphen are told by column. LONG-NA and the ME on the
    // line continuing it join to LONG-NAME.
    std::string_view copybook;
    // Nested OCCURS number the names from the outermost table inwards, so B_2_1 is the first B in
    // the second G. An item after redefinitions starts past the longest of them: with A of 5
    // bytes, B of 8 and C of 6 over the same place, D is at 8.
    std::string_view fields;
  } cases[] = {
      {"fixed format: sequence and identification areas, comments, a group's length",
       "000100* a comment line\n"
       "000200 01  REC.                                                         IDENT001\n"
       "000300     05  ID       PIC 9(4).\n"
       "      /    a page comment\n"
       "000400     05  NAME     PICTURE IS X(10).\n",
       "ID 0+4 integer\nNAME 4+10 text\nrecord 14, extent 14\n"},
      {"free format, letter case of names kept, keywords in any case",
       "01 Rec.\n  05 Amount pic s9(7)v99.\n  05 Code Pic a(2). *> a comment\n",
       "Amount 0+9 decimal/2 zoned\nCode 9+2 text\nrecord 11, extent 11\n"},
      {"signs: leading, separate before and after",
       "01 R.\n 05 A PIC S9(3) SIGN IS LEADING.\n 05 B PIC S9(3)V9 SIGN LEADING SEPARATE.\n"
       " 05 C PIC S99 TRAILING SEPARATE CHARACTER.\n",
       "A 0+3 integer zoned-leading\nB 3+5 decimal/1\nC 8+3 integer\nrecord 11, extent 11\n"},
      {"packed lengths by digits, binary of 2, 4 and 8 bytes, unsigned without S",
       "01 R.\n 05 P1 PIC S9(7)V99 COMP-3.\n 05 P2 PIC 9(4) PACKED-DECIMAL.\n"
       " 05 B1 PIC S9(4) COMP.\n 05 B2 PIC 9(5) BINARY.\n 05 B3 PIC S9(18) USAGE IS COMP-4.\n"
       " 05 B4 PIC 9 COMP-5.\n 05 B5 PIC S9(9)V99 COMPUTATIONAL.\n",
       "P1 0+5 decimal/2 packed\nP2 5+3 integer packed\nB1 8+2 integer binary\n"
       "B2 10+4 integer unsigned-binary\nB3 14+8 integer binary\nB4 22+2 integer unsigned-binary\n"
       "B5 24+8 decimal/2 binary\nrecord 32, extent 32\n"},
      {"a group's usage and sign pass to its items",
       "01 R.\n 05 G USAGE COMP-3 SIGN LEADING.\n  10 A PIC S9(3).\n  10 B PIC S9(3) DISPLAY.\n",
       "A 0+2 integer packed\nB 2+3 integer zoned-leading\nrecord 5, extent 5\n"},
      {"OCCURS on an item and a group, nested",
       "01 R.\n 05 A PIC X OCCURS 2 TIMES.\n 05 G OCCURS 2.\n  10 B PIC 9 OCCURS 2.\n"
       "  10 C PIC X.\n",
       "A_1 0+1 text\nA_2 1+1 text\nB_1_1 2+1 integer\nB_1_2 3+1 integer\nC_1 4+1 text\n"
       "B_2_1 5+1 integer\nB_2_2 6+1 integer\nC_2 7+1 text\nrecord 8, extent 8\n"},
      {"REDEFINES: the first definition written, the redefining items noted",
       "01 R.\n 05 D PIC X(8).\n 05 P REDEFINES D.\n  10 Y PIC 9(4).\n  10 M PIC 9(4).\n"
       " 05 E REDEFINES D PIC 9(8).\n 05 F PIC X.\n",
       "D 0+8 text\nY 0+4 skip (in P, which redefines D)\nM 4+4 skip (in P, which "
       "redefines D)\nE 0+8 skip (redefines D)\nF 8+1 text\nrecord 9, extent 9\n"},
      {"FILLER and an unnamed item not written; 66, 88 and VALUE read past",
       "01 R.\n 05 FILLER PIC X(2).\n 05 PIC X.\n 05 S PIC X VALUE 'A'.\n"
       "   88 ON VALUES ARE 'A' 'B' THRU 'C'.\n 66 ALSO RENAMES S.\n",
       "FILLER 0+2 skip\nFILLER 2+1 skip\nS 3+1 text\nrecord 4, extent 4\n"},
      {"numeric edited: a decimal where the number reader takes it, else text",
       "01 R.\n 05 A PIC -(5)9.99.\n 05 B PIC ZZZ9.\n 05 C PIC +ZZ9V99.\n 05 D PIC 9(3)-.\n"
       " 05 E PIC ZZ,ZZ9.99.\n 05 F PIC $$$9.99.\n 05 G PIC 999.99CR.\n 05 H PIC **9.\n"
       " 05 I PIC 99B99.\n 05 J PIC 99/99/99.\n",
       "A 0+9 decimal\nB 9+4 integer\nC 13+6 decimal/2\nD 19+4 integer\nE 23+9 text\n"
       "F 32+7 text\nG 39+8 text\nH 47+3 text\nI 50+5 text\nJ 55+8 text\nrecord 63, extent 63\n"},
      {"P before the digits adds decimal places", "01 R.\n 05 A PIC PP99.\n 05 B PIC SVP9(2).\n",
       "A 0+2 decimal/4\nB 2+2 decimal/3 zoned\nrecord 4, extent 4\n"},
      {"a name used twice qualified by its group, and by the group above where that is too",
       "01 R.\n 05 G1.\n  10 X PIC X.\n 05 G2.\n  10 X PIC X.\n  10 H.\n   15 Y PIC X.\n"
       " 05 G3.\n  10 H.\n   15 Y PIC X.\n",
       "G1.X 0+1 text\nG2.X 1+1 text\nG2.H.Y 2+1 text\nG3.H.Y 3+1 text\nrecord 4, extent 4\n"},
      {"a copybook of items below 01, and a second 01 describing the record again",
       "05 A PIC X(2).\n05 B PIC X(3).\n01 OTHER.\n 05 C PIC X(6).\n",
       "A 0+2 text\nB 2+3 text\nC 0+6 skip (describes the record again, as another 01 entry)\n"
       "record 6, extent 6\n"},
      {"a REDEFINES longer than what it redefines, and one of a REDEFINES",
       "01 R.\n 05 A PIC X(5).\n 05 B REDEFINES A PIC X(8).\n 05 C REDEFINES B PIC X(6).\n"
       " 05 D PIC X.\n",
       "A 0+5 text\nB 0+8 skip (redefines A)\nC 0+6 skip (redefines B)\nD 8+1 text\n"
       "record 9, extent 9\n"},
      {"SYNC: slack bytes align binary and floating-point items from the record's start, "
       "inside their group; a table's occurrences end with slack; SYNC on a group aligns nothing",
       "01 R.\n 05 A PIC X.\n 05 G.\n  10 B PIC S9(9) COMP SYNC.\n 05 C PIC X.\n"
       " 05 T OCCURS 2.\n  10 E PIC S9(4) BINARY SYNC.\n  10 D PIC X.\n 05 H PIC X.\n"
       " 05 L COMP-2 SYNC.\n 05 N USAGE COMP-1 SYNCHRONIZED LEFT.\n 05 GS SYNC.\n"
       "  10 GX PIC X.\n  10 GY PIC S9(4) COMP.\n 05 U OCCURS 2.\n  10 U1 PIC S9(9) COMP SYNC.\n"
       "  10 U2 PIC X.\n 05 P PIC S9(3) COMP-3 SYNC.\n",
       "A 0+1 text\nB 4+4 integer binary\nC 8+1 text\nE_1 10+2 integer binary\nD_1 12+1 text\n"
       "E_2 14+2 integer binary\nD_2 16+1 text\nH 17+1 text\nL 24+8 decimal hex-float\n"
       "N 32+4 decimal hex-float\nGX 36+1 text\nGY 37+2 integer binary\nU1_1 40+4 integer binary\n"
       "U2_1 44+1 text\nU1_2 48+4 integer binary\nU2_2 52+1 text\nP 55+2 integer packed\n"
       "record 57, extent 57\n"},
      {"usages: COMP-0, COMP-1 and COMP-2, binary of 16 bytes, national text, P after the digits",
       "01 R.\n 05 A PIC S9(4) COMP-0.\n 05 F1 COMP-1.\n 05 F2 USAGE IS COMPUTATIONAL-2.\n"
       " 05 W PIC S9(38) COMP.\n 05 W5 PIC 9(19) COMP-5.\n 05 NA PIC N(3).\n"
       " 05 NB PIC NN USAGE NATIONAL.\n 05 K PIC 9(5)PPP.\n 05 KP PIC S99P COMP-3.\n",
       "A 0+2 integer binary\nF1 2+4 decimal hex-float\nF2 6+8 decimal hex-float\n"
       "W 14+16 integer binary\nW5 30+16 integer unsigned-binary\nNA 46+6 national\n"
       "NB 52+4 national\nK 56+5 integer *10^3\nKP 61+2 integer packed *10^1\n"
       "record 63, extent 63\n"},
      {"a continued word, EJECT and SKIP lines, commas and semicolons between clauses",
       "       01  R.\n"
       "           EJECT\n"
       "           05  LONG-NA\n"
       "      -        ME PIC X(3), USAGE DISPLAY; VALUE 'AB\n"
       "      -    'C'.\n"
       "           SKIP2\n",
       "LONG-NAME 0+3 text\nrecord 3, extent 3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every copybook that the reader accepts here must also be recognised as one, so a new case
    // exercises both functions.
    EXPECT_TRUE(looks_like_copybook(c.copybook));
    // Declared outside the try block because the comparisons after it need the layout.
    Layout layout;
    // A refused copybook is reported with its line and message, and the loop goes on to the next
    // case. Left uncaught, the exception would end the test and hide the results of the later
    // cases.
    try {
      layout = read_copybook(c.copybook);
    } catch (const LayoutError& error) {
      ADD_FAILURE() << "line " << error.line << ": " << error.message;
      // Without this the empty layout would be compared too, adding failures that only repeat the
      // first.
      continue;
    }
    EXPECT_EQ(layout.form, LayoutForm::copybook);
    EXPECT_EQ(described(layout), c.fields);
  }
}

// Guards against a list that grows with the occurrences of items that aren't written. Eight
// redefining tables of 1048576 entries each would otherwise give over eight million skipped
// fields; the expected 9 are A and one for each table.
TEST(ReadCopybook, WhatIsNotWrittenIsListedOnceWhateverItsOccurrences) {
  // This is the longest record the reader takes, so the case also shows that a field ending
  // exactly at the limit is accepted.
  std::string copybook = "01 R.\n 05 A PIC X(1048576).\n";
  for (int k = 1; k <= 8; ++k) {
    // Each table lies over A's bytes, so the record stays at its limit instead of growing past it.
    copybook += " 05 R" + std::to_string(k) + " REDEFINES A PIC X OCCURS 1048576.\n";
  }
  EXPECT_EQ(read_copybook(copybook).fields.size(), 9u);
  // Here the skipped item sits inside a table whose other item is written. An entry is 1 + 4 = 5
  // bytes, so V falls at 0, 5 and 10, while FILLER appears just once, at its first place.
  const Layout table =
      read_copybook("01 R.\n 05 T OCCURS 3.\n  10 V PIC X.\n  10 FILLER PIC X OCCURS 4.\n");
  EXPECT_EQ(described(table),
            "V_1 0+1 text\nFILLER_1_1 1+1 skip\nV_2 5+1 text\nV_3 10+1 text\n"
            "record 15, extent 15\n");
}

// Each segment's fields: its record's, those every record holds, and none of the other items
// over the same bytes; a REDEFINES that no segment chooses among is listed and left out as
// without segments. A segment within a later 01 record reads that record.
TEST(ReadCopybook, EachSegmentHasItsRecordsFields) {
  // P1 and P2 share bytes 1 to 3, with TAIL at 4 after the longer of them. W lies in the second 01
  // record, so choosing it must bring in B-REC's T and nothing of A-REC.
  constexpr std::string_view copybook =
      "01 A-REC.\n"
      " 05 T PIC X.\n"
      " 05 P1.\n"
      "  10 X PIC X(3).\n"
      "  10 X2 REDEFINES X PIC 9(3).\n"
      " 05 P2 REDEFINES P1.\n"
      "  10 Y PIC 9(2).\n"
      " 05 TAIL PIC X.\n"
      "01 B-REC.\n"
      " 05 T PIC X.\n"
      " 05 G.\n"
      "  10 V PIC X(2).\n"
      "  10 W REDEFINES V PIC 9(2).\n";
  // The choices name each kind of target: an item that is redefined, one that redefines, an
  // elementary item in a later 01 record, and a whole 01 record.
  const CopybookSegments segments{"T", {{"1", "P1"}, {"2", "P2"}, {"3", "W"}, {"4", "A-REC"}}};
  const Layout layout = read_copybook(copybook, {}, segments);
  // Record types come in the order of the copybook, not of the choices: A-REC is chosen last but
  // stands first.
  const std::vector<std::string> names = {"A-REC", "P1", "P2", "W"};
  // An assertion that stops the test, since the loop below indexes record_types up to
  // names.size().
  ASSERT_EQ(layout.record_types.size(), names.size());
  // Choosing the whole A-REC reads it as without segments, with Y listed as skipped. Choosing P1
  // drops Y altogether, and choosing P2 drops X and X2 and turns Y into a written integer. X2
  // stays a skipped field under P1 because no choice names it.
  const std::vector<std::string> fields = {
      "T 0+1 text\nX 1+3 text\nX2 1+3 skip (redefines X)\nY 1+2 skip (in P2, which redefines "
      "P1)\nTAIL 4+1 text\n",
      "T 0+1 text\nX 1+3 text\nX2 1+3 skip (redefines X)\nTAIL 4+1 text\n",
      "T 0+1 text\nY 1+2 integer\nTAIL 4+1 text\n",
      "T 0+1 text\nW 1+2 integer\n",
  };
  for (std::size_t type = 0; type < names.size(); ++type) {
    EXPECT_EQ(layout.record_types[type].name, names[type]);
    std::string listed;
    for (const Field& field : layout.fields) {
      // The fields of all record types stand in one list, each tagged with the index of its type,
      // so the same item can appear several times. T is there once for each of the four types.
      if (field.record_type == type) listed += described(field) + "\n";
    }
    EXPECT_EQ(listed, fields[type]) << names[type];
  }
  // Ties the reordered types back to their values: type 0 is A-REC, so its test must hold "4", the
  // value of the last choice. The width of 1 is the length of T.
  const RecordTest& test = layout.record_types[0].tests.at(0);
  EXPECT_EQ(test.value, "4");
  EXPECT_EQ(test.width, 1U);
  // A-REC's 5 bytes, although B-REC takes only 3.
  EXPECT_EQ(layout.record_length, 5U);
}

// Unlike the fields, the items include groups and redefining items in their own right, and a table
// appears once however often it occurs.
TEST(ReadCopybook, EveryItemAtItsFirstOccurrencesPlace) {
  const Layout layout = read_copybook(
      "01 R.\n 05 A PIC X.\n 05 G.\n  10 B PIC S9(9) COMP SYNC.\n 05 T OCCURS 2.\n"
      "  10 U1 PIC S9(9) COMP SYNC.\n  10 U2 PIC X.\n 05 Q REDEFINES T.\n  10 Q1 PIC X(3).\n"
      " 05 N PIC N(2).\n");
  std::string listed;
  for (const RecordItem& item : layout.items) {
    // The length is that of one occurrence and x0 stands for an item without OCCURS. T prints as
    // 8+8 x2, so it fills bytes 8 to 23 and N starts at 24. Groups without a usage of their own
    // leave the last column empty, hence the trailing blanks expected below.
    listed += std::to_string(item.level) + " " + item.name + " " + std::to_string(item.first) +
              "+" + std::to_string(item.length) + " x" + std::to_string(item.occurs) + " " +
              std::string(item.usage) + "\n";
  }
  // G is 1+7 although B has 4 bytes: the 3 slack bytes that bring B to byte 4 belong to the group.
  // Two national characters take 4 bytes, which ends the record at 28.
  EXPECT_EQ(listed,
            "1 R 0+28 x0 \n5 A 0+1 x0 DISPLAY\n5 G 1+7 x0 \n10 B 4+4 x0 COMP\n5 T 8+8 x2 \n"
            "10 U1 8+4 x0 COMP\n10 U2 12+1 x0 DISPLAY\n5 Q 8+3 x0 \n10 Q1 8+3 x0 DISPLAY\n"
            "5 N 24+4 x0 NATIONAL\n");
}

TEST(ReadCopybook, FieldsKeepTheirCopybookLine) {
  const Layout layout = read_copybook("01 R.\n\n 05 A PIC X.\n 05 B\n   PIC X.\n");
  ASSERT_EQ(layout.fields.size(), 2u);
  EXPECT_EQ(layout.fields[0].layout_line, 3u);
  EXPECT_EQ(layout.fields[1].layout_line, 4u);
}

// A variable table is laid out at its greatest size, so Z has the place it would have with every
// entry present. What varies is kept apart, in layout.tables.
TEST(ReadCopybook, VariableTablesKeepEveryEntryAndTheirCounts) {
  const Layout layout = read_copybook(
      "01 R.\n 05 N PIC 9.\n 05 M PIC S9(3) COMP-3.\n"
      " 05 T OCCURS 0 TO 3 TIMES DEPENDING ON N.\n  10 A PIC X.\n  10 B PIC 99.\n"
      " 05 U PIC X(2) OCCURS 2 DEPENDING ON M INDEXED BY K.\n 05 Z PIC X.\n");
  EXPECT_EQ(described(layout),
            "N 0+1 integer\nM 1+2 integer packed\nA_1 3+1 text\nB_1 4+2 integer\nA_2 6+1 text\n"
            "B_2 7+2 integer\nA_3 9+1 text\nB_3 10+2 integer\nU_1 12+2 text\nU_2 14+2 text\n"
            "Z 16+1 text\nrecord 17, extent 17\n");
  // Stops the test before the two tables are indexed.
  ASSERT_EQ(layout.tables.size(), 2u);
  const VariableTable& t = layout.tables[0];
  // The count field is an index into layout.fields, here 0 for N. T starts at 3, after N's 1 byte
  // and M's 2, and its entry of A and B is 3 bytes long.
  EXPECT_EQ(std::tie(t.name, t.count_field, t.first, t.entry_length, t.least, t.most),
            std::make_tuple(std::string("T"), std::size_t{0}, std::size_t{3}, std::size_t{3},
                            std::size_t{0}, std::size_t{3}));
  const VariableTable& u = layout.tables[1];
  // OCCURS 2 DEPENDING ON M, without TO, gives a least of 0 and a most of 2. U starts at 12, which
  // is 3 + 3 * 3, past all the entries T can have.
  EXPECT_EQ(std::tie(u.name, u.count_field, u.first, u.entry_length, u.least, u.most),
            std::make_tuple(std::string("U"), std::size_t{1}, std::size_t{12}, std::size_t{2},
                            std::size_t{0}, std::size_t{2}));
}

// Each case has one mistake, and the position reported should be the word at fault where there is
// one: for REDEFINES H it is column 17, where H stands, not column 2, where the entry begins.
// Columns count from 1.
TEST(ReadCopybook, WhatIsNotReadNamesItsLineAndColumn) {
  const struct {
    const char* what;
    std::string_view copybook;
    // 0 marks an error about the copybook as a whole, such as having no named elementary item,
    // which no single line can be blamed for.
    std::size_t line;
    // A part of the message is enough, so a case can leave out the column or the closing words
    // where they aren't what it is about.
    std::string_view message;
  } cases[] = {
      {"COMP-1 with a picture", "01 R.\n 05 F PIC 9 COMP-1.\n", 2,
       "column 2: the item F is floating point, which has no PICTURE; expected none"},
      {"SIGN SEPARATE without S", "01 R.\n 05 D PIC 9(3) SIGN LEADING SEPARATE.\n", 2,
       "column 2: the item D has SIGN ... SEPARATE, but its picture has no S"},
      {"national with another symbol", "01 R.\n 05 F PIC NX.\n", 2, "mixes N with other symbols"},
      {"USAGE NATIONAL on X", "01 R.\n 05 F PIC X USAGE NATIONAL.\n", 2,
       "has USAGE NATIONAL, which needs a picture of N only"},
      {"POINTER", "01 R.\n 05 F POINTER.\n", 2, "the item F has USAGE POINTER, an address"},
      {"INDEX", "01 R.\n 05 F USAGE IS INDEX.\n", 2, "the item F has USAGE INDEX, an index"},
      {"a count of no item", "01 R.\n 05 F PIC X OCCURS 5 TIMES DEPENDING N.\n", 2,
       "column 38: the item F depends on N; expected the name of an elementary item outside "
       "every table"},
      {"a count after its table",
       "01 R.\n 05 F PIC X OCCURS 1 TO 5 DEPENDING ON N.\n 05 N PIC 9.\n", 2,
       "the item F depends on N; expected an item before the table"},
      {"a count of text", "01 R.\n 05 N PIC X.\n 05 F PIC X OCCURS 1 TO 5 DEPENDING ON N.\n", 3,
       "the item F depends on N; expected an item of whole numbers"},
      {"a count in a table",
       "01 R.\n 05 G OCCURS 2.\n  10 N PIC 9.\n 05 F PIC X OCCURS 5 DEPENDING N.\n", 4,
       "the item F depends on N; expected the name of an elementary item outside every table"},
      {"a count qualified by no group around it",
       "01 R.\n 05 A.\n  10 N PIC 9.\n 05 F PIC X OCCURS 5 DEPENDING N OF R OF A.\n", 4,
       "the item F depends on N OF R OF A; expected the name of an elementary item outside"},
      {"a count that two groups hold, unqualified",
       "01 R.\n 05 A.\n  10 N PIC 9.\n 05 B.\n  10 N PIC 9.\n 05 F PIC X OCCURS 5 DEPENDING N.\n",
       6, "the item F depends on N; expected a name that one elementary item has"},
      {"OF without a group", "01 R.\n 05 N PIC 9.\n 05 F PIC X OCCURS 5 DEPENDING N OF.\n", 3,
       "expected the name of a group around N after OF, not \".\""},
      {"a variable table in a table",
       "01 R.\n 05 N PIC 9.\n 05 G OCCURS 2.\n  10 F PIC X OCCURS 1 TO 5 DEPENDING ON N.\n", 4,
       "column 3: the item F has OCCURS ... DEPENDING ON within another OCCURS"},
      {"TO without DEPENDING ON", "01 R.\n 05 F PIC X OCCURS 1 TO 5.\n", 2,
       "the item F has OCCURS ... TO without DEPENDING ON"},
      {"TO less than the least", "01 R.\n 05 N PIC 9.\n 05 F PIC X OCCURS 5 TO 2 DEPENDING N.\n", 3,
       "expected a number of times of at least 5 after TO"},
      {"no period at the end", "01 R.\n 05 F PIC X", 2,
       "column 12: expected the period that ends it in the entry that begins on line 2"},
      {"a clause that is none", "01 R.\n 05 F PIC X COLOUR RED.\n", 2,
       "column 13: expected a clause (PIC, USAGE, SIGN, OCCURS, REDEFINES, VALUE) or the "
       "period that ends the entry, not \"COLOUR\""},
      {"a picture symbol that is none", "01 R.\n 05 F PIC 9(3)Q.\n", 2,
       "column 11: the picture \"9(3)Q\" has Q, which is none of the symbols"},
      {"an unclosed repeat count", "01 R.\n 05 F PIC X(3.\n", 2,
       "the picture \"X(3\" has a repeat count that is not a whole number in parentheses"},
      {"X with V", "01 R.\n 05 F PIC XV9.\n", 2, "mixes X or A with the number symbols"},
      {"digits after a P after digits", "01 R.\n 05 F PIC 99PP9.\n", 2,
       "has digits after the P that scales it"},
      {"a P after the V and the digits", "01 R.\n 05 F PIC 9V9P.\n", 2,
       "has a P after both its V and its digits"},
      {"no level number", "01 R.\n PIC X.\n", 2,
       "column 2: expected a level number (01 to 49, 66, 77 or 88) to begin an entry, not "
       "\"PIC\""},
      {"a level out of range", "01 R.\n 50 F PIC X.\n", 2,
       "the level number 50 is none of 01 to 49, 66, 77 and 88"},
      {"an item under an elementary item", "01 R.\n 05 F PIC X.\n  10 G PIC X.\n", 3,
       "the item F on line 2 has a PICTURE, so it holds no items"},
      {"an elementary item without a picture", "01 R.\n 05 F.\n", 2,
       "column 2: the item F has neither a PICTURE nor items of its own"},
      {"REDEFINES of nothing before", "01 R.\n 05 F PIC X.\n 05 G REDEFINES H PIC X.\n", 3,
       "column 17: the item G redefines H, which is no item before it at its level"},
      {"binary of 39 digits", "01 R.\n 05 F PIC S9(39) COMP.\n", 2,
       "is binary with 39 digits; expected at most 38"},
      {"packed text", "01 R.\n 05 F PIC X(3) COMP-3.\n", 2,
       "has a usage of binary or packed digits, which needs a picture of 9, S, V and P only"},
      {"an unclosed literal", "01 R.\n 05 F PIC X VALUE 'A.\n 05 G PIC X.\n", 2,
       "column 19: expected the literal that begins here to end with its quote"},
      {"COPY", "01 R.\n COPY OTHER.\n", 2, "COPY is not read"},
      {"OCCURS 0 TIMES", "01 R.\n 05 F PIC X OCCURS 0 TIMES.\n", 2,
       "expected the number of times after OCCURS"},
      {"a record longer than the longest read", "01 R.\n 05 F PIC X(1000) OCCURS 2000.\n", 2,
       "the item F ends past byte 1048576"},
      {"only FILLER", "01 R.\n 05 FILLER PIC X.\n", 0,
       "expected at least one named elementary item"},
      {"nothing", "      * only a comment\n", 0, "the file has none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      read_copybook(c.copybook);
      // Reached only if nothing was thrown. It records a failure and lets the remaining cases run.
      ADD_FAILURE() << "read without an error";
    } catch (const LayoutError& error) {
      // Only a LayoutError is caught, so an exception of another type fails the test instead of
      // passing for a refusal.
      EXPECT_EQ(error.line, c.line);
      EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
  }
}

// Neither sign is enough alone: a table with a column called PIC has no level numbers, and level
// numbers without a picture don't count either. An 01 record isn't needed, as a copybook may start
// at level 05.
TEST(LooksLikeCopybook, LevelNumbersAndAPictureRatherThanATable) {
  EXPECT_TRUE(looks_like_copybook("      * header\n       01 R.\n           05 A PIC X.\n"));
  EXPECT_TRUE(looks_like_copybook("05 A PIC X(2).\n"));
  EXPECT_FALSE(looks_like_copybook("name,first,last\nA,1,2\n"));
  EXPECT_FALSE(looks_like_copybook("column,start,length\nPIC,0,2\n"));
  EXPECT_FALSE(looks_like_copybook("01 R.\n 05 A.\n"));  // no picture
  EXPECT_FALSE(looks_like_copybook(""));
}

}  // namespace
}  // namespace zel::layout
