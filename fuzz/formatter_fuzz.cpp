// The automatic syntax formatter on single lines, and the property that keeps a
// correct program intact: switching on twice with automatic syntax changes
// nothing the first switch-on wrote back into the editor.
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
  ORVEX_FUZZ_CHECK(twice == once, once + "\n-- became --\n" + twice);
  ORVEX_FUZZ_CHECK(again == lines, once);
  return 0;
}
