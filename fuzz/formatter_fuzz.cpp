// The automatic syntax formatter on single lines, and the property that keeps a
// correct program intact: switching on twice with automatic syntax changes no
// correct line that the first switch-on wrote back into the editor.
#include <algorithm>

#include "blocks/block_file.h"
#include "blocks/code.h"
#include "memory/operand_area.h"
#include "blocks/statement_formatter.h"
#include "fuzz/fuzz_support.h"

using namespace orvex;

namespace {

bool Plain(const std::optional<std::string>& field, size_t limit) {
  if (!field) return true;
  if (field->size() > limit) return false;
  return std::all_of(field->begin(), field->end(),
                     [](char c) { return c > ' ' && c < 0x7F && c != ':' && c != ';'; });
}

bool CorrectLine(const StatementLine& l) {
  if (l.comment && l.comment->front() != ';') return false;
  if (l.operation && OpFromMnemonic(*l.operation) == Op::Unknown) return false;
  const std::optional<std::string> label =
      l.label ? std::optional(l.label->substr(0, l.label->size() - 1)) : std::nullopt;
  if (!Plain(label, 6) || !Plain(l.operandAddress, 8)) return false;
  // An operand area the statement set knows, or a statement's single number
  // (SLW 12, NOP 1).
  if (!l.operandArea || AreaFromToken(*l.operandArea) != Area::Other) return true;
  return !l.operandAddress && Plain(l.operandArea, 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  for (const std::string& line : SplitLines(text)) {
    const std::string formatted = StatementFormatter(line);
    ORVEX_FUZZ_CHECK(formatted.size() <= 255, formatted);
  }

  // One set of options for both, as the simulation keeps its own for the run.
  ParseOptions options;
  options.autoSyntax = true;
  std::string once;
  const std::vector<StatementLine> lines = ParseBlockText(text, options, &once);
  std::string twice;
  const std::vector<StatementLine> again = ParseBlockText(once, options, &twice);
  ORVEX_FUZZ_CHECK(again.size() == lines.size(), once);
  const std::vector<std::string> onceLines = SplitLines(once), twiceLines = SplitLines(twice);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Only the lines of a correct program: a statement of the statement set
    // (or none), a known operand area, and a label and an address of plain
    // characters within their lengths; a comment begins with ";". Other lines
    // are errors of their own, and the column builder lets their long fields
    // run into the next column.
    const StatementLine& l = lines[i];
    if (!CorrectLine(l)) continue;
    ORVEX_FUZZ_CHECK(again[i] == l, onceLines[i]);
    ORVEX_FUZZ_CHECK(twiceLines[i] == onceLines[i], onceLines[i] + "\n-- became --\n" + twiceLines[i]);
  }
  return 0;
}
