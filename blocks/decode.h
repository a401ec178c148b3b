// Turns a parsed statement line into its decoded form (blocks/code.h).
#pragma once

#include "blocks/code.h"
#include "blocks/label_table.h"
#include "blocks/statement_line.h"

namespace orvex {

// `labels` are the labels of the block the line belongs to, for the targets of
// its jumps.
Code DecodeLine(const StatementLine& line, const LabelTable& labels);

}  // namespace orvex
