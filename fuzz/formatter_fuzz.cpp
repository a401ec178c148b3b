// The automatic syntax formatter on single lines, and the property that keeps a
// correct program intact: switching on twice with automatic syntax changes no
// line of statement shape that the first switch-on wrote back into the editor.
#include "blocks/block_file.h"
#include "blocks/statement_formatter.h"
#include "fuzz/fuzz_support.h"

using namespace orvex;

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
    // Only lines whose fields have the shape of a statement: a label of at most
    // six characters, a mnemonic of at most 4, an operand type of at most 3 and
    // no fourth word (read as a comment without its semicolon). Longer fields are errors of their
    // own, which the column builder lets run into the next column.
    const StatementLine& l = lines[i];
    if ((l.comment && l.comment->front() != ';') || (l.operation && l.operation->size() > 4) ||
        (l.operandArea && l.operandArea->size() > 3) || (l.label && l.label->size() > 7))
      continue;
    ORVEX_FUZZ_CHECK(again[i] == l, onceLines[i]);
    ORVEX_FUZZ_CHECK(twiceLines[i] == onceLines[i], onceLines[i] + "\n-- became --\n" + twiceLines[i]);
  }
  return 0;
}
