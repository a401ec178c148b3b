// Bit logic and nesting: queries, brackets, assignments, set and reset.
// Included by the interpreter's dispatch; each Exec function runs one decoded
// statement against the memory and sets errorCode on failure.
#pragma once

#include "engine/exec.h"
#include "engine/interpreter.h"

namespace orvex {

inline void ExecU(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecUN(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecO(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecON(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecOpenAnd(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecOpenOr(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecClose(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecAssign(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecS(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecR(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }

}  // namespace orvex
