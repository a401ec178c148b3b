#include "blocks/statement_formatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "blocks/block_file.h"
#include "blocks/code.h"
#include "blocks/instruction_table.h"

namespace orvex {
namespace {

std::string Blanks(size_t n) { return std::string(n, ' '); }

// The binary search and the formatter rely on the table's order and compare
// lengths; a mistyped row shows up here rather than as a statement that no
// longer formats.
TEST(InstructionTable, KeysAscendAndCompareLengthsFollowTheRule) {
  const auto table = InstructionTable();
  for (size_t k = 0; k < table.size(); ++k) {
    const InstructionEntry& e = table[k];
    const std::string row = "entry " + std::to_string(k + 1) + " \"" + std::string(e.Text()) + "\"";
    if (k > 0) {
      EXPECT_LT(table[k - 1].Key(), e.Key()) << row;
    }

    std::string_view key = e.Key();
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    const bool bareO = e.Mnemonic() == "O" && e.OperandType().empty();
    const size_t rule = bareO ? 6 : std::min<size_t>(key.size() + 1, 7);
    EXPECT_EQ(static_cast<size_t>(e.CompareLength()), rule) << row;

    const size_t digits = e.MachineCode().size();
    EXPECT_TRUE((digits == 4 && e.CodeLength() == 2) || (digits == 8 && e.CodeLength() == 4)) << row;

    // Every entry is reachable: its own key, padded as the column builder pads,
    // finds it and no other.
    EXPECT_EQ(LookupInstruction(std::string(e.Key()) + Blanks(5)), &e) << row;
  }
}

// The statements the interpreter executes and the instruction table the
// formatter matches against are two lists; they must agree. Every executed
// statement has its table entries, and every table mnemonic is either executed
// or one of the statements this controller does not run.
TEST(InstructionTable, AgreesWithTheStatementSet) {
  const std::set<std::string> executed = {
#define ORVEX_STATEMENT(id, text, family, rule, straight, arg, mc5, meaning) text,
#include "blocks/statements.def"
#undef ORVEX_STATEMENT
  };
  const std::set<std::string> notExecuted = {"==",  "=F",  "AF",  "AS",  "BI",
                                             "LIR", "LW",  "P",   "PN",  "RB",  "RD",
                                             "RU",  "SAR", "SSV", "SU",  "SVZ", "TIR", "TNB"};
  std::set<std::string> listed;
  for (const InstructionEntry& e : InstructionTable()) listed.emplace(e.Mnemonic());
  for (const std::string& m : executed) EXPECT_TRUE(listed.count(m)) << m << " has no table entry";
  for (const std::string& m : listed)
    EXPECT_TRUE(executed.count(m) + notExecuted.count(m) == 1)
        << m << " must be executed or listed as not executed, not both";
}

// The statement table names the operand classes of each statement's rows: every
// row's class is among them, and every class named has a row.
TEST(InstructionTable, ClassesAgreeWithTheStatementTable) {
  std::map<std::string, std::set<std::string>> rows;
  for (const InstructionEntry& e : InstructionTable())
    rows[std::string(e.Mnemonic())].emplace(e.ClassCode());
  for (int i = static_cast<int>(Op::Unknown) + 1; i < static_cast<int>(Op::Formal); ++i) {
    const Op op = static_cast<Op>(i);
    std::set<std::string> named;
    std::istringstream words{std::string(Mc5ClassesOf(op))};
    for (std::string w; words >> w;) named.insert(w);
    EXPECT_EQ(named, rows[MnemonicOf(op)]) << MnemonicOf(op);
  }
}

TEST(InstructionTable, LookupMatchesOverTheCompareLength) {
  const auto table = InstructionTable();
  struct Case {
    const char* name;
    std::string text;
    int entry;  // 1-based, 0 for no match
  };
  const Case cases[] = {
      {"bare O", "O" + Blanks(12), 71},
      {"O with an operand type is not the bare O", "O   E   0.0" + Blanks(6), 74},
      {"parameter does not count", "U   E   0.0" + Blanks(6), 162},
      {"BE against BEA", "BE" + Blanks(12), 24},
      {"BEA", "BEA" + Blanks(12), 25},
      {"unknown mnemonic", "XYZ 1" + Blanks(12), 0},
      {"shorter than the compare length", "UW", 0},
  };
  for (const Case& c : cases) {
    const InstructionEntry* found = LookupInstruction(c.text);
    EXPECT_EQ(found ? static_cast<int>(found - table.data()) + 1 : 0, c.entry) << c.name;
  }
}

TEST(StatementFormatter, FormatsLinesTable) {
  struct Case {
    const char* name;
    std::string line;
    std::string formatted;
  };
  const Case cases[] = {
      // Column layout: mnemonic at 1, operand type at 5, parameter at 9, blanks
      // up to 12 plus the three parts; label and comment keep their case.
      {"lower case with comment", "u e 0.0 ;motor", "U   E   0.0" + Blanks(6) + ";motor"},
      {"label part in front", "M001: UN M 10.7", "M001:UN  M   10.7" + Blanks(7)},
      {"label glued to the statement", "M1:UE1.0", "M1:U   E   1.0" + Blanks(6)},
      {"doubled blanks", "U  E  0.0", "U   E   0.0" + Blanks(6)},
      {"three blanks thin to one", "U   E   0.0", "U   E   0.0" + Blanks(6)},
      {"tabs are blanks", "\tU\tE\t0.0\t", "U   E   0.0" + Blanks(6)},
      {"rendered line", "      :\tU\tE\t0.0\t;START", "      :U   E   0.0" + Blanks(6) + ";START"},

      // Tokens typed without blanks.
      {"jump glued", "SPA=M001", "SPA =   M001" + Blanks(8)},
      {"jump with one blank", "SPA =M001", "SPA =   M001" + Blanks(8)},
      {"block call glued", "SPBFB2", "SPB FB  2" + Blanks(9)},
      {"timer glued (start position 3 tried first)", "SAT1", "SA  T   1" + Blanks(7)},
      {"assignment glued (second pass)", "=A4.0", "=   A   4.0" + Blanks(6)},
      {"constant glued", "LKF+100", "L   KF  +100" + Blanks(7)},
      {"constant with blanks", "L KF +100", "L   KF  +100" + Blanks(7)},

      // Statements without operand type.
      {"bare O", "O", "O" + Blanks(12)},
      {"bare o", "o", "O" + Blanks(12)},
      {"U(", "U(", "U(" + Blanks(12)},
      {"closing bracket", ")", ")" + Blanks(12)},
      {"single character after thinning", " )", ")" + Blanks(12)},
      {"block end with comment", "BE ;end", "BE" + Blanks(12) + ";end"},

      // One blank before a number of two digits is thinned away, and the first
      // matching trial splits the number; two blanks keep it whole.
      {"SLW one blank", "SLW 12", "SLW 1   2" + Blanks(8)},
      {"SLW two blanks", "SLW  12", "SLW 12" + Blanks(11)},
      {"D one blank (second pass)", "D 12", "D   1   2" + Blanks(6)},
      {"D two blanks", "D  12", "D   12" + Blanks(9)},

      // Left exactly as typed.
      {"unknown mnemonic", "XYZ 1", "XYZ 1"},
      {"first colon inside the comment", "U E 0.0 ;a:b", "U E 0.0 ;a:b"},
      {"O glued to a number is not the bare O", "o1", "o1"},
      {"comment only", ";@ stop", ";@ stop"},
      {"label and comment only", "M1: ;x", "M1: ;x"},
      {"blanks only", "  \t ", "  \t "},

      // Cuts: the statement part to 40 characters, the result to 255.
      {"statement cut after 40 characters", "UE0.0" + Blanks(35) + "JUNK;c",
       "U   E   0.0" + Blanks(6) + ";c"},
      {"result cut to 255", "UE0.0;" + std::string(249, 'x'),
       "U   E   0.0" + Blanks(6) + ";" + std::string(237, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(StatementFormatter(c.line), c.formatted) << c.name;
}

// Written without blanks or with them, a program parses to the same lines, and
// the rewritten text parses to them again on the next switch-on.
TEST(StatementFormatter, GluedProgramParsesLikeTheSpacedOne) {
  const char* glued =
      "M001:UE0.0\r\n"
      "unm10.7 ;motor\r\n"
      "=A4.0\r\n"
      "LKF+100\r\n"
      "TMW10\r\n"
      "SPA=M001\r\n"
      "      :     ;Kommentar\r\n"
      "BE\r\n";
  const char* spaced =
      "M001: U E 0.0\r\n"
      "UN M 10.7 ;MOTOR\r\n"
      "= A 4.0\r\n"
      "L KF +100\r\n"
      "T MW 10\r\n"
      "SPA = M001\r\n"
      "      :     ;Kommentar\r\n"  // a comment line keeps its empty label
      "BE\r\n";

  ParseOptions plain;
  std::string plainText;
  const std::vector<StatementLine> expected = ParseBlockText(spaced, plain, &plainText);

  for (const char* text : {glued, spaced}) {
    ParseOptions options{.autoSyntax = true};
    std::string rewritten;
    EXPECT_EQ(ParseBlockText(text, options, &rewritten), expected) << text;
    EXPECT_EQ(rewritten, plainText) << text;
    EXPECT_EQ(ParseBlockText(rewritten, options), expected) << "re-parse of " << text;
  }
}

// What a switch-on writes back into the editor is already formatted: a second
// switch-on changes nothing. A tab in the rewritten text separates fields.
std::string Rewritten(const std::string& text) {
  ParseOptions options{.autoSyntax = true};
  std::string rewritten;
  ParseBlockText(text, options, &rewritten);
  return rewritten;
}

TEST(StatementFormatter, RewriteIsStableOverTheInstructionTable) {
  const char* parameters[] = {"", "1", "12", "255", "1.2", "+100", "M001", "0,1"};
  const char* separators[] = {"", " ", "  ", "\t"};
  for (const InstructionEntry& entry : InstructionTable()) {
    const std::string mnemonic(entry.Mnemonic()), type(entry.OperandType());
    for (const char* parameter : parameters)
      for (const char* gap : separators) {
        std::string line = mnemonic + gap + type + (type.empty() ? "" : gap) + parameter;
        for (const std::string& text :
             {line, "M1: " + line + " ;c", ":" + line, "; note\r\n" + line + "\r\n; end",
              line + " ;" + std::string(75, 'x')}) {
          const std::string once = Rewritten(text);
          EXPECT_EQ(Rewritten(once), once) << "[" << text << "]";
        }
      }
  }
}

TEST(StatementFormatter, RewriteIsStableOverRandomLines) {
  // Statements of random characters, with or without a label and a comment; a
  // colon or semicolon inside the statement would make it part of those.
  static constexpr char kAlphabet[] = "UONALTSRBEIDKFMWYHCZP=+-., \t0123456789";
  static const char* kLabels[] = {"", "M1:", "  ANF: ", ":"};
  // A colon in a comment keeps a line without a label as typed the first time,
  // which for random statements need not be the fields the rendered line
  // formats to; correct statements with such comments are in the table test.
  static const char* kComments[] = {"", ";x", " ; a b "};
  std::mt19937 random(20261224);
  std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2), length(1, 24), part(0, 2);
  for (int n = 0; n < 20000; ++n) {
    std::string text = kLabels[part(random) + (n % 2)];
    for (size_t k = length(random); k > 0; --k) text += kAlphabet[pick(random)];
    text += kComments[part(random)];
    const std::string once = Rewritten(text);
    // Only lines whose fields have the shape of a statement count: a mnemonic
    // of at most 4 characters, an operand type of at most 3 and no fourth word
    // (read as a comment without its semicolon). Longer fields are errors of
    // their own, and the column builder lets them run into the next column.
    ParseOptions plain;
    const std::vector<StatementLine> lines = ParseBlockText(once, plain);
    if (lines.size() != 1) continue;
    const StatementLine& l = lines[0];
    if ((l.comment && l.comment->front() != ';') || (l.operation && l.operation->size() > 4) ||
        (l.operandArea && l.operandArea->size() > 3))
      continue;
    ASSERT_EQ(Rewritten(once), once) << "[" << text << "]";
  }
}

TEST(StatementFormatter, ParsingCutsTheFormattedLineTo79) {
  ParseOptions options{.autoSyntax = true};
  const std::string line = "UE0.0;" + std::string(73, 'x');  // 79 typed, 90 once formatted
  const std::vector<StatementLine> lines = ParseBlockText(line, options);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].operation, "U");
  EXPECT_EQ(lines[0].comment, ";" + std::string(79 - 18, 'X'));
}

}  // namespace
}  // namespace orvex
