// Turns a parsed statement line into its decoded form (engine/code.h).
#pragma once

#include "blocks/statement_line.h"
#include "engine/code.h"

namespace orvex {

class BlockRecord;

// `block` is the block the line belongs to, for the label search of jumps; its
// lines are complete when this runs.
Code DecodeLine(const StatementLine& line, const BlockRecord& block);

}  // namespace orvex
