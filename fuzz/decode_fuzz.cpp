// The decoder over whole blocks of every type: each line decoded against the
// block's label table, and the decoded form's invariants that the interpreter
// relies on.
#include "blocks/block_file.h"
#include "blocks/block_store.h"
#include "fuzz/fuzz_support.h"

using namespace orvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ParseOptions options;
  std::vector<StatementLine> lines = ParseBlockText(fuzz::AsText(data, size), options);
  const BlockRecord block('F', 1, std::move(lines));
  for (int n = 1; n <= block.LineCount(); ++n) {
    const Code& c = block.LineCode(n);
    ORVEX_FUZZ_CHECK(static_cast<size_t>(c.op) < std::size(kFamilyOf), "op outside the table");
    if (c.direct & Code::kDirectMemory) {
      // A direct operand is read and written without any check: it must lie in
      // the live bytes of its area (inputs and outputs 0..127, flags 0..255).
      const int area = c.direct & Code::kDirectArea;
      ORVEX_FUZZ_CHECK(area <= 2, "direct area");
      const int limit = area == 2 ? PlcMemory::kFlagBytes : PlcMemory::kShadowOffset;
      if (FamilyOf(c.op) == Family::BitLogic) {
        ORVEX_FUZZ_CHECK(c.byteNumber >= 0 && c.byteNumber < limit, block.Line(n).operandAddress.value_or(""));
        ORVEX_FUZZ_CHECK(c.bitNumber >= 0 && c.bitNumber <= 7, "direct bit");
      } else {
        const int last = c.whole + ((c.direct & Code::kDirectWord) ? 1 : 0);
        ORVEX_FUZZ_CHECK(c.whole >= 0 && last < limit, block.Line(n).operandAddress.value_or(""));
      }
    }
    ORVEX_FUZZ_CHECK(block.Breakpoint(n) == c.breakpoint, "breakpoint kept with the code");
  }
  return 0;
}
