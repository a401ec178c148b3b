/*
 * Checks the text helpers of the block editor: window titles built from file names and the caret
 * line, the ";@" breakpoint mark kept inside a line's comment, and the mapping from statement
 * numbers to text lines.
 */
#include "editing/editor_lines.h"

#include <gtest/gtest.h>

namespace orvex {
namespace {

TEST(EditorTitle, BlockNameAndCaretLine) {
  struct Case {
    const char* fileName;
    const char* title;
  };
  // The two characters after the type letter are hexadecimal, so P0A is PB 10. S has no block name
  // here, which leaves the bare number: S10 gives 16.
  for (const Case& c : {Case{"MOTOR.P0A", "MOTOR : PB 10"}, Case{"MOTOR.O01", "MOTOR : OB 1"},
                        Case{"MOTOR.DFF", "MOTOR : DB 255"}, Case{"/tmp/x/AULA.F02", "AULA : FB 2"},
                        Case{"MOTOR.S10", "MOTOR : 16"}})
    EXPECT_EQ(EditorTitle(c.fileName), c.title) << c.fileName;
  EXPECT_EQ(CaretLineTitle("MOTOR : OB 1", 0), "MOTOR : OB 1 / 1");
  // The caret line comes in counted from 0 and is shown from 1; an existing line suffix is
  // replaced, not added to.
  EXPECT_EQ(CaretLineTitle("MOTOR : OB 1 / 1", 11), "MOTOR : OB 1 / 12");
  // A saved-as title without the line gets it appended again.
  EXPECT_EQ(CaretLineTitle("NUEVO.P01", 2), "NUEVO.P01 / 3");
}

TEST(Breakpoints, ToggleAndClear) {
  struct Case {
    const char* line;
    const char* toggled;
    const char* cleared;
  };
  for (const Case& c : {
           Case{"U E 0.0", "U E 0.0 ;@", "U E 0.0"},
           Case{"U E 0.0 ;@", "U E 0.0 ", "U E 0.0 "},  // the blank before it stays
           Case{"U E 0.0 ;motor", "U E 0.0 ;@motor", "U E 0.0 ;motor"},
           Case{"U E 0.0 ;@motor", "U E 0.0 ;motor", "U E 0.0 ;motor"},
           Case{";@", "", ""},
           Case{"", " ;@", ""},
           Case{"L KF +1 ;a;@b", "L KF +1 ;@a;@b", "L KF +1 ;a;@b"},  // only the first ";"
       }) {
    EXPECT_EQ(ToggleBreakpointText(c.line), c.toggled) << c.line;
    EXPECT_EQ(ClearBreakpointText(c.line), c.cleared) << c.line;
  }
  // Toggling twice is not an exact undo: the blank added before ";@" stays behind.
  EXPECT_EQ(ToggleBreakpointText(ToggleBreakpointText("U E 0.0")), "U E 0.0 ");
}

TEST(StatementLines, BlankLinesMakeNoStatement) {
  const std::vector<std::string> lines = {"U E 0.0", "", "", "= A 1.0", " ", "BE"};
  // Statements count from 1 but the result is a 0-based text line: statement 2 skips two empty
  // lines to index 3. Numbers outside 1 to 4 give -1.
  EXPECT_EQ(TextLineOfStatement(lines, 1), 0);
  EXPECT_EQ(TextLineOfStatement(lines, 2), 3);
  EXPECT_EQ(TextLineOfStatement(lines, 3), 4);  // a line of blanks is a statement
  EXPECT_EQ(TextLineOfStatement(lines, 4), 5);
  EXPECT_EQ(TextLineOfStatement(lines, 5), -1);
  EXPECT_EQ(TextLineOfStatement(lines, 0), -1);
}

}  // namespace
}  // namespace orvex
