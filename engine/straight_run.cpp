// The run loop for blocks of ordinary length: its switch compiles to a jump
// table. Built with its functions and loops aligned to cache lines, so that
// where the linker puts it does not move the loop's figures.
#include "engine/straight_run.h"

namespace orvex::straight {

int Run(PlcMemory& m, const StraightCode* lines, int limit) {
  return ToRunEnd(lines, limit) ? RunLines<true>(m, lines, limit) : RunLines<false>(m, lines, limit);
}

}  // namespace orvex::straight
