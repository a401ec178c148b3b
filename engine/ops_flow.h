// Jumps, block calls, block ends, stops and the data-block statements.
// Included by the interpreter's dispatch; each Exec function runs one decoded
// statement against the memory and sets errorCode on failure.
#pragma once

#include "engine/exec.h"
#include "engine/interpreter.h"

namespace orvex {

inline void ExecSPA(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecSPB(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecSPZ(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecSPN(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecSPP(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecSPM(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecSPO(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecSPR(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecBE(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecBEA(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecBEB(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecSTP(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecSTS(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecA(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecE(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }

}  // namespace orvex
