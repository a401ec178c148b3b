// Timers and counters.
// Included by the interpreter's dispatch; each Exec function runs one decoded
// statement against the memory and sets errorCode on failure.
#pragma once

#include "engine/exec.h"
#include "engine/interpreter.h"

namespace orvex {

inline void ExecZV(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecZR(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecSI(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecSV(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecSE(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecSA(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecSS(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecFR(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecLC(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }

}  // namespace orvex
