// The run loop for long blocks: the same body built without jump tables, so
// that its switch is a tree of compares.
#include "engine/straight_run.h"

namespace orvex::straight {

int RunLong(PlcMemory& m, const StraightCode* lines, int limit) {
  return ToRunEnd(lines, limit) ? RunLines<true>(m, lines, limit) : RunLines<false>(m, lines, limit);
}

}  // namespace orvex::straight
