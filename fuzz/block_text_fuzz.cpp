// The block text as a file or an editor gives it: split into lines, parsed with
// and without automatic syntax, registered (which decodes every line), each
// line rendered again, and the code page's round trip through UTF-8.
#include "blocks/block_file.h"
#include "blocks/block_store.h"
#include "blocks/codepage.h"
#include "fuzz/fuzz_support.h"

using namespace orvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  for (bool autoSyntax : {false, true}) {
    ParseOptions options;
    options.autoSyntax = autoSyntax;
    std::string rewritten;
    const std::vector<StatementLine> lines = ParseBlockText(text, options, &rewritten);
    for (const StatementLine& line : lines) {
      const std::string shown = RenderStatementLine(line, options);
      ORVEX_FUZZ_CHECK(shown.size() <= kMaxRenderedLength + 1, shown);
    }
    BlockStore store;
    ParseOptions editor;
    editor.autoSyntax = autoSyntax;
    (void)RegisterEditorText(store, "FUZZ.P01", text, editor);
    if (const BlockRecord* block = store.Find('P', 1)) {
      uint8_t error = 0;
      for (int n = 1; n <= block->LineCount(); ++n)
        if (block->Line(n).label) (void)block->FindLabel(*block->Line(n).label, error);
    }
  }
  const std::string utf8 = Cp1252ToUtf8(text);
  ORVEX_FUZZ_CHECK(Utf8ToCp1252(utf8) == text, utf8);
  return 0;
}
