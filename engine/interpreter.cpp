#include "engine/interpreter.h"

#include <algorithm>

#include "blocks/codepage.h"
#include "platform/texts.h"
#include "engine/ops_bit.h"
#include "engine/ops_flow.h"
#include "engine/ops_formal.h"
#include "engine/ops_misc.h"
#include "engine/ops_timer.h"
#include "engine/ops_word.h"
#include "engine/straight_run.h"

namespace orvex {

std::string ErrorText(int number) { return std::string(text::Error(number)); }

namespace {

// A line outside the block (an empty block, or a position that no longer
// exists) reads as a line without mnemonic.
const Code kEmptyLine{};

inline void Read(PlcMemory& m, const BlockRecord& block, int line) {
  if (line >= 1 && line <= block.LineCount()) {
    m.currentBreak = block.Breakpoint(line) ? 1 : 0;
    if (block.LineCode(line).commentError) m.errorCode = kErrComment;
  } else {
    m.currentBreak = false;
  }
}

// The switch's cases, derived from the statement list: bit logic, loads and
// transfers have their family entries before it, every other statement its
// Exec function.
#define ORVEX_CASE_BitLogic(id)
#define ORVEX_CASE_Load(id)
#define ORVEX_CASE_Transfer(id)
#define ORVEX_CASE_EXEC(id) \
  case Op::id:              \
    return Exec##id(e, c);
#define ORVEX_CASE_Timer(id) ORVEX_CASE_EXEC(id)
#define ORVEX_CASE_Word(id) ORVEX_CASE_EXEC(id)
#define ORVEX_CASE_Flow(id) ORVEX_CASE_EXEC(id)
#define ORVEX_CASE_Misc(id) ORVEX_CASE_EXEC(id)

// The common families go first, through compares: on a program that mixes them
// in no regular order, conditional branches are predicted much better than the
// switch's jump through its table (bench/NOTES.md).
inline void Dispatch(PassContext& e, const Code& c) {
  if (InFamily<Family::BitLogic>(c.op)) return bit::Run(e.mem, c);
  if (c.op == Op::L) return word::RunLoad(e.mem, c);
  if (c.op == Op::T) return word::RunTransfer(e.mem, c);
  switch (c.op) {
    case Op::None:
      return;
    case Op::Unknown:
      return Fail(e.mem, kErrSyntax);
    case Op::Formal:
      return ExecFormal(e, c);
#define ORVEX_STATEMENT(id, text, family, rule, straight, arg, mc5, meaning) ORVEX_CASE_##family(id)
#include "blocks/statements.def"
#undef ORVEX_STATEMENT
    default:
      return;  // the families dispatched above
  }
}

#undef ORVEX_CASE_BitLogic
#undef ORVEX_CASE_Load
#undef ORVEX_CASE_Transfer
#undef ORVEX_CASE_EXEC
#undef ORVEX_CASE_Timer
#undef ORVEX_CASE_Word
#undef ORVEX_CASE_Flow
#undef ORVEX_CASE_Misc

// A block that has run out of lines returns to its caller, and so on up the
// call stack; the main block's end is left to the caller.
void ReturnFromCalls(PassContext& e) {
  PlcMemory& m = e.mem;
  while (m.currentLine > m.currentBlock->LineCount() && !m.callStack.empty())
    if (!PopFrame(e)) break;
}

void Report(PassContext& e, Host& host, const BlockRecord& block, int line) {
  PlcMemory& m = e.mem;
  // ErrorStop first: ticks that arrive while the box is open stop the simulation
  // instead of running another pass.
  m.errorStop = true;
  m.loadRequired = false;
  const ErrorReport report = BuildErrorReport(block, line, m.errorCode);
  const char type = block.Type();
  const int number = block.Number();
  host.StatementErrorBox(report.text, report.caption);
  m.errorCode = kErrNone;
  host.ShowStatementLine(type, number, line);
}

}  // namespace

void ReadStatement(PlcMemory& mem, const BlockRecord& block, int line) { Read(mem, block, line); }

std::string StatementText(const BlockRecord& block, int line) {
  if (line < 1 || line > block.LineCount()) return {};
  // Only lines without a label render differently before and after the first
  // label of the run, and those are blank or comment lines, which never fail.
  ParseOptions options;
  options.labelColumnSeen = true;
  return RenderStatementLine(SplitGluedEquals(block.Line(line)), options);
}

ErrorReport BuildErrorReport(const BlockRecord& block, int line, int errorNumber) {
  ErrorReport report;
  std::string& caption = report.caption;
  caption = "Error ";
  caption += std::to_string(errorNumber);
  caption += " en línea nº: ";
  caption += std::to_string(line);
  caption += " del módulo ";
  caption += BlockTypeName(block.Type());
  caption += std::to_string(block.Number());
  std::string text = Cp1252ToUtf8(StatementText(block, line));
  // A NUL typed into a line would end the message where it stands.
  std::replace(text.begin(), text.end(), '\0', ' ');
  text += "\r\n\r\n";
  std::string message = ErrorText(errorNumber);
  // The string table holds texts of at most 79 characters.
  if (message.size() > 79) message.resize(79);
  text += message;
  // Tabs cannot be shown in a message box: the first 80 characters get blanks.
  size_t chars = 0;
  for (size_t i = 0; i < text.size() && chars < 80; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) == 0x80) continue;  // continuation byte of a UTF-8 character
    if (text[i] == '\t') text[i] = ' ';
    ++chars;
  }
  report.text = std::move(text);
  return report;
}

void EnterStepMode(PlcMemory& mem, Host& host) {
  mem.stepMode = true;
  host.StepModeChanged(true);
  host.StateChanged();
}

void LeaveStepMode(PlcMemory& mem, Host& host) {
  mem.stepMode = false;
  mem.stepHalt = false;
  mem.runRequested = false;
  host.StepModeChanged(false);
  host.StateChanged();
}

// Shorter runs are left to the plain path: taking the registers into locals and
// back costs about as much as the plain path spends on a few statements.
constexpr int kShortestRun = 3;

// The loop keeps the line and the current block's decoded lines in locals. A
// run of straight lines (engine/straight_code.h) goes through the fast path at
// once, counted against the budget in bulk, when nothing that a statement of
// the run cannot change asks for single statements: step mode, a halt, a
// pending indirect substitution or an error. The plain path runs every other
// line with the complete sequence of steps, and takes a short way after a
// statement that ran without error, did not jump and left the block unfinished.
// All paths leave the same state.
void RunPass(PassContext& e, Host& host) {
  PlcMemory& m = e.mem;
  if (!m.simulationRunning || !m.currentBlock) return;
  m.currentLine = m.resumeLine;
  const int64_t budget = e.statementBudget;  // no statement changes it
  int64_t executed = 0;
  const BlockRecord* block = m.currentBlock;
  int count = block->LineCount();
  const Code* codes = count > 0 ? &block->LineCode(1) : nullptr;
  const StraightCode* straight = StraightLinesOf(*block);
  int line = m.currentLine;  // m.currentLine at the top of the loop
  for (;;) {
    // A line outside the block reads as kEmptyLine.
    const bool inBlock = static_cast<unsigned>(line - 1) < static_cast<unsigned>(count);
    if (inBlock && straight[line - 1].run >= kShortestRun && e.straightRuns && !m.stepMode && !m.stepHalt &&
        !m.indirectPending && m.errorCode == kErrNone && executed < budget) {
      // A run stops before the block's last line, so the line after it is in the
      // block; the statement that exceeds the budget is left to the plain path.
      const int limit = static_cast<int>(std::min<int64_t>(straight[line - 1].run, budget - executed));
      const StraightCode* first = &straight[line - 1];
      const int done =
          count >= e.longBlockLines ? straight::RunLong(m, first, limit) : straight::Run(m, first, limit);
      executed += done;
      line += done;
      if (done > 0) {
        m.currentBreak = false;
        m.currentLine = line;
        m.resumeLine = line;
      }
    }
    const Code& c = inBlock ? codes[line - 1] : kEmptyLine;
    m.currentBreak = c.breakpoint ? 1 : 0;
    if (c.commentError) [[unlikely]]
      m.errorCode = kErrComment;

    int next = line + 1;
    if (m.stepMode) [[unlikely]] {
      m.stepHalt = true;
      if (m.runRequested) LeaveStepMode(m, host);
      next = m.currentLine + 1;
    } else if (c.breakpoint) [[unlikely]] {
      m.stepHalt = true;
      m.runRequested = false;
      EnterStepMode(m, host);
      m.resumeLine = m.currentLine;
      return;
    }

    m.currentLine = next;
    Dispatch(e, c);
    // Every statement counts, the failing ones too: a loop of statements that
    // all fail must end as well. The watchdog's error replaces the statement's
    // own.
    if (++executed > budget) [[unlikely]]
      m.errorCode = kErrCycleTime;

    // Only jumps, calls, block ends and statements on formal operands move the
    // line or the block; for every other statement the loop does not read them
    // back. The read-back waits for the statement's stores, and a data-word
    // store finds its address late (bench/NOTES.md).
    const bool mayMove = InFamily<Family::Flow>(c.op) || c.op == Op::Formal;
    const bool straightOn = m.errorCode == kErrNone && next <= count &&
                            (!mayMove || (m.currentLine == next && m.currentBlock == block));
    if (straightOn) [[likely]] {
      m.resumeLine = next;
      if (!m.simulationRunning || m.stepHalt) return;
      line = next;
      continue;
    }

    if (m.errorCode != kErrNone) {
      const bool runaway = m.errorCode == kErrCycleTime;
      Report(e, host, *block, line);
      // A report takes about as long as a hundred statements: a loop of failing
      // statements in a host whose boxes return at once ends as soon as a loop
      // of good ones would.
      executed += PassContext::kStatementsPerReport;
      // A switch-off while the box was open leaves nothing to run.
      if (!m.currentBlock) return;
      // A runaway pass ends here, after the statement it has executed; the stop
      // happens at the next tick.
      if (runaway) {
        m.resumeLine = m.currentLine;
        return;
      }
    } else if (m.currentLine > m.currentBlock->LineCount() && !m.callStack.empty()) {
      ReturnFromCalls(e);
    }

    m.resumeLine = m.currentLine;
    const bool ended = m.currentLine > m.currentBlock->LineCount();
    if (ended) {
      m.rlo = 1;
      m.loadRequired = false;
      m.firstQuery = 1;
      m.resumeLine = 1;
    }
    if (!m.simulationRunning || ended || m.stepHalt) return;
    if (m.currentBlock != block) {
      block = m.currentBlock;
      count = block->LineCount();
      codes = count > 0 ? &block->LineCode(1) : nullptr;
      straight = StraightLinesOf(*block);
    }
    line = m.currentLine;
  }
}

}  // namespace orvex
