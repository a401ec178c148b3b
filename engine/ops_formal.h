// The statements that need the parameters of an FB call (blocks/parameters.h):
// a call followed by its parameter lines, and the statements on formal operands
// inside the FB, which run as the statement on the actual operand of the
// current call. Dispatched as Op::Formal by the interpreter.
#pragma once

#include "engine/exec.h"
#include "engine/interpreter.h"

namespace orvex {

void ExecFormal(PassContext& e, const Code& c);

}  // namespace orvex
