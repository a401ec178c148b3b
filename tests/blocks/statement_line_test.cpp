/*
 * Checks how a typed statement line is split into label, operation, operand area, address and
 * comment, and how these fields are rendered again with tabs between them. Parsing and rendering
 * share a ParseOptions: parsing a line with a colon sets labelColumnSeen there, and rendering
 * reads it. The order of calls on one options object therefore changes the output, which is why
 * the table test takes new options for each step.
 */
#include "blocks/statement_line.h"

#include <gtest/gtest.h>

namespace orvex {
namespace {

using Opt = std::optional<std::string>;
// Stands for a field the line does not have, which is not equal to a field holding an empty
// string.
const Opt none;

struct ParseCase {
  const char* name;
  const char* text;
  Opt label, operation, area, address, comment;
  bool breakpoint;
  const char* rendered;  // with no label seen before this line
};

TEST(StatementLine, ParseAndRenderTable) {
  // A statement without a label gets ":" as its label, while a blank or comment-only line gets
  // none. Rendering right-aligns the label to six characters before the colon and cuts a longer
  // one, so LONGLABEL: stays whole in the field but prints as LONGLA:.
  const ParseCase cases[] = {
      {"label and comment", "M001: U E 0.0 ;start", "M001:", "U", "E", "0.0", ";START", false,
       "  M001:\tU\tE\t0.0\t;START"},
      {"lower case without label", "u e 0.0", ":", "U", "E", "0.0", none, false,
       "      :\tU\tE\t0.0\t"},
      {"extra tokens become the comment", "U E 0.0 X Y", ":", "U", "E", "0.0", "X Y", false,
       "      :\tU\tE\t0.0\tX Y"},
      {"breakpoint comment", ";@ stop here", none, none, none, none, ";@ STOP HERE", true,
       "\t\t\t;@ STOP HERE"},
      {"label glued to the mnemonic", "M1:U E 1.0", "M1:", "U", "E", "1.0", none, false,
       "    M1:\tU\tE\t1.0\t"},
      {"long label is cut", "LONGLABEL: BE", "LONGLABEL:", "BE", none, none, none, false,
       "LONGLA:\tBE\t\t\t"},
      {"only blanks", "   \t ", none, none, none, none, none, false, "\t\t\t"},
      {"comment after mnemonic", "BE ;end", ":", "BE", none, none, ";END", false,
       "      :\tBE\t\t\t;END"},
      {"tabs separate tokens", "\tL\tKF\t+100", ":", "L", "KF", "+100", none, false,
       "      :\tL\tKF\t+100\t"},
      {"accented letters keep their case", "U E 0.0 ;\xe9", ":", "U", "E", "0.0", ";\xe9", false,
       "      :\tU\tE\t0.0\t;\xe9"},
  };
  for (const ParseCase& c : cases) {
    ParseOptions options;
    const StatementLine line = ParseStatementLine(c.text, options);
    EXPECT_EQ(line.label, c.label) << c.name;
    EXPECT_EQ(line.operation, c.operation) << c.name;
    EXPECT_EQ(line.operandArea, c.area) << c.name;
    EXPECT_EQ(line.operandAddress, c.address) << c.name;
    EXPECT_EQ(line.comment, c.comment) << c.name;
    EXPECT_EQ(HasBreakpointMarker(line), c.breakpoint) << c.name;
    // The parse above may have set labelColumnSeen, which would add a tab to lines without a
    // label, so rendering starts from unused options.
    ParseOptions fresh;
    EXPECT_EQ(RenderStatementLine(line, fresh), c.rendered) << c.name;
  }
}

TEST(StatementLine, LabelColumnSeenAddsATabToLinesWithoutLabel) {
  ParseOptions options;
  // Parsed before any label is seen but rendered after one, this line shows that the flag counts
  // at the time of rendering: four tabs instead of three.
  const StatementLine blank = ParseStatementLine("  ", options);
  EXPECT_FALSE(options.labelColumnSeen);
  ParseStatementLine("U E 0.0", options);
  EXPECT_FALSE(options.labelColumnSeen) << "a line without a colon sets no label column";
  ParseStatementLine("M1: NOP 0", options);
  EXPECT_TRUE(options.labelColumnSeen);
  EXPECT_EQ(RenderStatementLine(blank, options), "\t\t\t\t");
}

TEST(StatementLine, RenderingIsCutAt80Characters) {
  ParseOptions options;
  const StatementLine line = ParseStatementLine("U E 0.0 ;" + std::string(100, 'X'), options);
  // A tab counts as one character, so the fields before the comment take 16 and leave room for the
  // semicolon and 63 of the 100 X.
  EXPECT_EQ(RenderStatementLine(line, options).size(), 80u);
}

TEST(StatementLine, RoundTripKeepsTheFields) {
  for (const char* text : {"M001: U E 0.0 ;START", "L KF +100", "SPA = M001", ";@", "O"}) {
    ParseOptions options;
    const StatementLine first = ParseStatementLine(text, options);
    // The second parse reads the rendered form, with its padded label and tabs. The fields are
    // compared, not the text, since the spacing differs from what was typed.
    const StatementLine again = ParseStatementLine(RenderStatementLine(first, options), options);
    EXPECT_EQ(first, again) << text;
  }
}

}  // namespace
}  // namespace orvex
