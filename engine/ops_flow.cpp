#include "blocks/block_store.h"
#include "engine/code.h"

namespace orvex {

// Resolves the label of a jump once per line: the target line, or the error the
// label search reports.
void DecodeFlowStatement(Code& code, const StatementLine& line, const BlockRecord& block) {
  (void)code;
  (void)line;
  (void)block;
}

}  // namespace orvex
