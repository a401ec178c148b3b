// The execution loop: one pass runs the main block from ResumeLine to its end
// through any called blocks (in step mode exactly one statement), dispatching each
// decoded statement to its operation family and reporting the first error of a
// statement in a message box.
#pragma once

#include <cstdint>
#include <string>

#include "blocks/block_store.h"
#include "platform/host.h"
#include "memory/plc_memory.h"

namespace orvex {

// The string-table text of an error number, UTF-8; empty for unknown numbers.
std::string ErrorText(int number);

// The context of one pass: the memory it works on and the program it runs. The
// store may be absent (no program loaded).
struct PassContext {
  PlcMemory& mem;
  const BlockStore* store = nullptr;
  // A pass that executes more statements than this ends with error 16: a program
  // that loops for ever must not freeze the program (a block that calls itself for
  // ever meets PlcMemory::kMaxCallDepth first). A count, not a time, so that the
  // same program stops at the same statement everywhere. The default ends a
  // runaway pass within about half a second (bench/NOTES.md).
  int64_t statementBudget = kDefaultStatementBudget;
  static constexpr int64_t kDefaultStatementBudget = 50'000'000;
  // Runs of straight lines take the fast path (engine/straight_run.h); false
  // runs every statement through the plain path, which tests compare it with.
  bool straightRuns = true;
  // Blocks of at least this many lines run their straight lines through the
  // loop built for long blocks (engine/straight_run.h), where the compares beat
  // the jump table (bench/NOTES.md).
  int longBlockLines = kDefaultLongBlockLines;
  static constexpr int kDefaultLongBlockLines = 6000;
  // What a reported error counts against the budget.
  static constexpr int64_t kStatementsPerReport = 100;
};

void RunPass(PassContext& pass, Host& host);

// Makes line n of block the current statement: copies its breakpoint flag to
// CurrentBreak and sets ErrorCode 12 for a comment that does not begin with ";".
void ReadStatement(PlcMemory& mem, const BlockRecord& block, int line);

// The display text of a line (label field, tab, mnemonic, operands, comment), as
// Windows-1252 bytes.
std::string StatementText(const BlockRecord& block, int line);

// Step mode: entering it opens the step window, leaving it closes the window and
// clears StepMode, StepHalt and RunRequested.
void EnterStepMode(PlcMemory& mem, Host& host);
void LeaveStepMode(PlcMemory& mem, Host& host);

// The error report of a failing statement: caption and text as shown.
struct ErrorReport {
  std::string caption;
  std::string text;
};
ErrorReport BuildErrorReport(const BlockRecord& block, int line, int errorNumber);

}  // namespace orvex
