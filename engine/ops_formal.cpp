#include "engine/ops_formal.h"

#include "blocks/parameters.h"
#include "engine/ops_bit.h"
#include "engine/ops_flow.h"
#include "engine/ops_timer.h"
#include "engine/ops_word.h"

namespace orvex {

namespace {

// The actual operand of formal parameter `index` of the running FB: from the
// parameter lines of the call that runs it, and for a formal parameter passed
// on, from the call of its caller, and so on outwards. Null when a call on the
// way had no parameter lines.
const ActualParameter* ActualOf(const PlcMemory& m, int index) {
  for (size_t depth = m.callStack.size(); depth > 0; --depth) {
    const CallSite* site = m.callStack[depth - 1].parameters;
    if (!site || index < 0 || static_cast<size_t>(index) >= site->byFormal.size()) return nullptr;
    const ActualParameter* actual = site->byFormal[static_cast<size_t>(index)];
    if (!actual || actual->passedOn < 0) return actual;
    index = actual->passedOn;
  }
  return nullptr;
}

// SPA FB n and SPB FB n followed by parameter lines. As for any call, the FB
// is checked (and here its parameters) whether or not the call is made, and
// SPB leaves Rlo 1. Either way execution goes on after the parameter lines;
// the FB starts after its header.
void CallWithParameters(PassContext& e, const Code& c) {
  PlcMemory& m = e.mem;
  const BlockRecord& caller = *m.currentBlock;
  const CallSite& site = caller.Parameters().calls[static_cast<size_t>(c.resolved)];
  const bool conditional = FormalOp(c) == Op::SPB;
  const bool taken = !conditional || m.rlo;
  m.firstQuery = 1;
  if (conditional) m.rlo = 1;
  const BlockRecord* callee = CallTarget(e, c, 'F');
  if (!callee) return;
  const ParameterProblem problem = CheckCall(caller, m.currentLine - 1, &site, *callee);
  if (problem.error) return Fail(m, problem.error);
  m.currentLine = site.endLine;
  if (!taken) return;
  const size_t depth = m.callStack.size();
  CallBlock(m, *callee);
  if (m.callStack.size() == depth) return;  // the block stack is full
  m.callStack.back().parameters = &site;
  m.currentLine = callee->Parameters().header.entryLine;
}

// A block passed as a parameter is called without parameter lines: an FB that
// declares parameters cannot be called so.
bool BlockCallFits(PassContext& e, const Code& k) {
  PlcMemory& m = e.mem;
  const char type = CallType(k.area);
  const int number = static_cast<uint8_t>(k.whole);
  const BlockRecord* callee = number != 0 && e.store ? e.store->Find(type, number) : nullptr;
  if (!callee) return true;  // the call reports it
  const ParameterProblem problem = CheckCall(*m.currentBlock, m.currentLine - 1, nullptr, *callee);
  if (!problem.error) return true;
  m.firstQuery = 1;
  if (k.op == Op::SPB) m.rlo = 1;
  Fail(m, problem.error);
  return false;
}

// Runs the statement on the actual operand: the statements a formal operand
// runs as (blocks/parameters.cpp), through the families' own entries. Kept here
// rather than going back through the interpreter's dispatch, which stays a
// single inlined switch in the execution loop.
void RunOnActual(PassContext& e, const Code& k) {
  if (TakesBit(k.op)) return bit::Run(e.mem, k);
  switch (k.op) {
    case Op::L:
      return word::RunLoad(e.mem, k);
    case Op::T:
      return word::RunTransfer(e.mem, k);
    case Op::SI:
      return ExecSI(e, k);
    case Op::SV:
      return ExecSV(e, k);
    case Op::SE:
      return ExecSE(e, k);
    case Op::SS:
      return ExecSS(e, k);
    case Op::SA:
      return ExecSA(e, k);
    case Op::ZV:
      return ExecZV(e, k);
    case Op::ZR:
      return ExecZR(e, k);
    case Op::FR:
      return ExecFR(e, k);
    case Op::LC:
      return ExecLC(e, k);
    case Op::SPA:
      return ExecSPA(e, k);
    case Op::SPB:
      return ExecSPB(e, k);
    case Op::A:
      return ExecA(e, k);
    case Op::B:
      return ExecB(e, k);
    default:
      return Fail(e.mem, kErrParamOperation);
  }
}

}  // namespace

void ExecFormal(PassContext& e, const Code& c) {
  PlcMemory& m = e.mem;
  if (c.area == Area::FB) return CallWithParameters(e, c);
  if (c.resolvedError) return Fail(m, c.resolvedError);
  const ActualParameter* actual = ActualOf(m, c.resolved);
  if (!actual) return Fail(m, kErrParamMissing);
  Code k = actual->operand;
  k.op = FormalOp(c);
  k.commentError = false;
  k.breakpoint = false;
  // A opens a data block passed as a block parameter, as A DB n does; B opens
  // it too, or calls any other block; SPA and SPB call a block, and cannot jump
  // to a data block.
  if (k.area == Area::DB) {
    if (k.op != Op::B && k.op != Op::A) return Fail(m, kErrParamOperation);
    k.op = Op::A;
  } else if (CallType(k.area)) {
    if (k.op == Op::A) return Fail(m, kErrParamOperation);
    if (k.op == Op::B) k.op = Op::SPA;
    if (!BlockCallFits(e, k)) return;
  }
  RunOnActual(e, k);
}

}  // namespace orvex
