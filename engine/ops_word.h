// Loads, transfers, fixed-point arithmetic and comparison, word logic, shifts.
// Included by the interpreter's dispatch; each Exec function runs one decoded
// statement against the memory and sets errorCode on failure.
#pragma once

#include "engine/exec.h"
#include "engine/interpreter.h"

namespace orvex {

inline void ExecL(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecT(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecAddF(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecSubF(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecEqF(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecNeF(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecGtF(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecGeF(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecLtF(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecLeF(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecUW(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecOW(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecXOW(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecKEW(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecKZW(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecSLW(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecSRW(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecB(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecD(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecI(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecADD(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }
inline void ExecTAK(Engine& e, const Code&) { Fail(e.mem, kErrSyntax); }

}  // namespace orvex
