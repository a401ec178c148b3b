// One parsed text line of a block, and the two conversions between text and line.
// Texts are Windows-1252 bytes; every field is stored upper-case, and an empty
// field is absent, never an empty text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvex {

struct StatementLine {
  std::optional<std::string> label;  // with its colon; ":" for a statement without label
  std::optional<std::string> operation;
  std::optional<std::string> operandArea;
  std::optional<std::string> operandAddress;
  std::optional<std::string> comment;

  bool operator==(const StatementLine&) const = default;
};

// State of the line parser that lasts for the whole run of the program.
struct ParseOptions {
  bool autoSyntax = false;
  // Set the first time a label is parsed, never cleared: from then on a line
  // without label renders with a leading tab, so that columns line up.
  bool labelColumnSeen = false;
};

inline constexpr size_t kMaxLineLength = 79;
inline constexpr size_t kMaxRenderedLength = 80;

// A comment that begins with ";@" marks a breakpoint on its line.
inline bool HasBreakpointMarker(const StatementLine& line) {
  return line.comment && line.comment->size() >= 2 && (*line.comment)[0] == ';' &&
         (*line.comment)[1] == '@';
}

// Listings print a label or a formal operand glued to its "=" (SPB =M001,
// U =EIN): an operand area of "=" and more, without an address. Such a line
// runs, and shows, as the area "=" and the name.
inline bool HasGluedEquals(const StatementLine& line) {
  return line.operandArea && line.operandArea->size() > 1 && line.operandArea->front() == '=' &&
         !line.operandAddress;
}
// The line with a glued "=" split into the area "=" and the name; any other
// line as it is.
StatementLine SplitGluedEquals(const StatementLine& line);

StatementLine ParseStatementLine(std::string_view text, ParseOptions& options);
std::string RenderStatementLine(const StatementLine& line, const ParseOptions& options);

// ASCII letters only; accented letters stay as they are.
std::string UpperAscii(std::string_view text);

}  // namespace orvex
