#include "blocks/block_store.h"
#include "engine/code.h"

namespace orvex {

// Prepares the constants of loads (value or error) once per line.
void DecodeWordStatement(Code& code, const StatementLine& line) {
  (void)code;
  (void)line;
}

}  // namespace orvex
