// Text operations of the block editors that need no window: the title built from
// a file name, the caret line in it, the breakpoint marker in a line's comment,
// and the text line where a statement of the parsed block stands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvex {

// Base name, " : ", the type name taken from the extension's first letter
// ("OB ", "PB ", "FB ", "DB "; nothing for other letters) and the block number in
// decimal: MOTOR.P0A gives "MOTOR : PB 10". The directory part is dropped.
std::string EditorTitle(std::string_view fileName);
// Everything from the first "/" on becomes "/ " (or " / " is appended) and the
// 0-based caret line plus 1 follows: "MOTOR : PB 10 / 12".
std::string CaretLineTitle(std::string_view caption, int caretLine);

// The breakpoint marker ";@". Toggling a line with a ";" switches the "@" after
// the first ";" off (the ";" goes too when nothing follows it) or on; a line
// without ";" gets " ;@" appended.
std::string ToggleBreakpointText(std::string_view line);
// Switches the marker off as the toggle does; other lines stay as they are.
std::string ClearBreakpointText(std::string_view line);

// The 0-based index in lines of statement line n (1-based): blank lines make no
// statement, as the parser skips them. -1 when the text has fewer statements.
int TextLineOfStatement(const std::vector<std::string>& lines, int n);

}  // namespace orvex
