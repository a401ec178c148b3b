/*
 * Runs short programs through the interpreter and checks where a pass stops, what it leaves in the
 * registers and what the user reads when a statement fails. A test loads program text into a
 * Machine, runs a pass, then inspects m.mem for the state and m.host for the message boxes and
 * step-window calls it recorded. A resumeLine of 1 after a pass means the cycle reached its end;
 * after a breakpoint it holds the line still to be run. The later tests run no pass and call
 * ReadStatement, BuildErrorReport and ErrorText directly.
 */
#include "engine/interpreter.h"

#include <gtest/gtest.h>

#include "support/program.h"

namespace orvex {
namespace {

using test::Machine;

TEST(RunPass, NopAndBldRunToTheEndOfTheCycle) {
  Machine m;
  m.Main("NOP 0\nNOP 1\nNOP\nBLD 130\nBLD 131\nBLD 255\n;only a comment\nM1:");
  // Both start at 0 so that the 1s expected below can only come from the reset at the end of the
  // cycle.
  m.mem.rlo = 0;
  m.mem.firstQuery = 0;
  m.Cycle();
  EXPECT_TRUE(m.host.boxes.empty());
  EXPECT_EQ(m.mem.resumeLine, 1);
  EXPECT_EQ(m.mem.rlo, 1);
  EXPECT_EQ(m.mem.firstQuery, 1);
  EXPECT_EQ(m.mem.loadRequired, 0);
  EXPECT_EQ(m.mem.errorStop, 0);
  EXPECT_EQ(m.mem.currentBlock, m.store.Find('O', 1));
}

TEST(RunPass, DoesNothingWhileTheSimulationIsOff) {
  Machine m;
  // XX would report error 1 if it ran, so the empty box list shows that no statement was executed.
  m.Main("XX");
  m.mem.currentBlock = m.store.Find('O', 1);
  m.mem.simulationRunning = false;
  RunPass(m.engine, m.host);
  EXPECT_TRUE(m.host.boxes.empty());
}

// Lines before the failing one must run without error, because the loop expects exactly one box
// per program.
struct ErrorCase {
  const char* name;
  const char* program;  // the failing statement is the last line
  int line;
  const char* caption;
  const char* text;
};

TEST(RunPass, ErrorReportsTable) {
  // A text begins with a label field six characters wide and a colon, then mnemonic, two operands
  // and comment. An absent field still leaves its separator: XX alone is followed by three blanks,
  // NOP 2 by two.
  const ErrorCase cases[] = {
      {"unknown mnemonic", "NOP 0\nXX", 2, "Error 1 en línea nº: 2 del módulo OB1",
       "      : XX   \r\n\r\nError de Sintaxis."},
      {"NOP 2", "NOP 2", 1, "Error 1 en línea nº: 1 del módulo OB1",
       "      : NOP 2  \r\n\r\nError de Sintaxis."},
      {"NOP with two tokens", "NOP 0 1", 1, "Error 1 en línea nº: 1 del módulo OB1",
       "      : NOP 0 1 \r\n\r\nError de Sintaxis."},
      {"BLD 129", "BLD 129", 1, "Error 1 en línea nº: 1 del módulo OB1",
       "      : BLD 129  \r\n\r\nError de Sintaxis."},
      {"BLD without operand", "BLD", 1, "Error 1 en línea nº: 1 del módulo OB1",
       "      : BLD   \r\n\r\nError de Sintaxis."},
      {"comment that does not begin with a semicolon", "U E 0.0 X Y", 1,
       "Error 12 en línea nº: 1 del módulo OB1",
       "      : U E 0.0 X Y\r\n\r\nLos comentarios deben empezar por  \"  ;  \""},
      {"the statement's own error replaces the comment error", "U E 200.0 X", 1,
       "Error 2 en línea nº: 1 del módulo OB1",
       "      : U E 200.0 X\r\n\r\nENTRADA / SALIDA fuera de rango"},
      {"mnemonics compare case-sensitively after upper-casing", "nop 0\nnOp x", 2,
       "Error 1 en línea nº: 2 del módulo OB1", "      : NOP X  \r\n\r\nError de Sintaxis."},
  };
  for (const ErrorCase& c : cases) {
    Machine m;
    m.Main(c.program);
    m.Cycle();
    ASSERT_EQ(m.host.boxes.size(), 1u) << c.name;
    EXPECT_EQ(m.host.boxes[0].caption, c.caption) << c.name;
    EXPECT_EQ(m.host.boxes[0].text, c.text) << c.name;
    EXPECT_EQ(m.host.boxes[0].style, mb::kOk) << c.name;
    // The stop flag outlasts the pass, while the error code is already cleared once the error has
    // been reported.
    EXPECT_EQ(m.mem.errorStop, 1) << c.name;
    EXPECT_EQ(m.mem.loadRequired, 0) << c.name;
    EXPECT_EQ(m.mem.errorCode, 0) << c.name;
  }
}

TEST(RunPass, ErrorCaptionNamesTheBlockType) {
  Machine m;
  m.Add('P', 3, "NOP 0\nNOP 0\nNOP 0\nNOP 0\nNOP 0\nNOP 0\nQQ E 1.0");
  m.mem.currentBlock = m.store.Find('P', 3);
  m.mem.simulationRunning = true;
  RunPass(m.engine, m.host);
  ASSERT_EQ(m.host.boxes.size(), 1u);
  EXPECT_EQ(m.host.boxes[0].caption, "Error 1 en línea nº: 7 del módulo PB3");
}

TEST(RunPass, ErrorOfACallThatWasMadeNamesTheCallingLine) {
  // The comment error does not stop the call, so the called block is current when
  // the error is reported; the report still shows the line that failed.
  Machine m;
  // X stands where a comment belongs but lacks the semicolon, which gives error 12 while SPA PB 3
  // itself is valid.
  m.Main("NOP 0\nSPA PB 3 X");
  m.Add('P', 3, "NOP 0\nNOP 0\nNOP 0");
  m.Cycle();
  ASSERT_EQ(m.host.boxes.size(), 1u);
  EXPECT_EQ(m.host.boxes[0].caption, "Error 12 en línea nº: 2 del módulo OB1");
  EXPECT_EQ(m.host.boxes[0].text.substr(0, 20), "      : SPA PB 3 X\r\n");
}

TEST(RunPass, AnErrorDoesNotEndThePassByItself) {
  Machine m;
  m.Main("XX\nYY");
  m.Cycle();
  EXPECT_EQ(m.host.boxes.size(), 2u) << "without a tick in between, both lines run";
  EXPECT_EQ(m.mem.resumeLine, 1);
}

TEST(RunPass, EmptyMainBlockEndsTheCycle) {
  Machine m;
  m.Main("");
  m.Cycle();
  // A block without lines has nothing to decode, so the cycle ends at once and without an error.
  EXPECT_TRUE(m.host.boxes.empty());
  EXPECT_EQ(m.mem.resumeLine, 1);
}

TEST(RunPass, BreakpointStopsBeforeItsLineAndStepModeRunsOneStatement) {
  Machine m;
  m.Main("NOP 0\nNOP 0 ;@\nNOP 1\nNOP 0");
  m.Cycle();
  EXPECT_EQ(m.mem.stepMode, 1);
  EXPECT_EQ(m.mem.stepHalt, 1);
  EXPECT_EQ(m.mem.resumeLine, 2) << "the breakpoint line is not executed yet";
  EXPECT_EQ(m.host.stepOpened, 1);
  EXPECT_EQ(m.host.stateChanges, 1) << "the menus follow step mode";

  m.mem.stepHalt = false;  // the step button
  m.Cycle();
  EXPECT_EQ(m.mem.resumeLine, 3);
  EXPECT_EQ(m.mem.stepHalt, 1);

  m.mem.stepHalt = false;  // the run button
  m.mem.runRequested = true;
  m.Cycle();
  EXPECT_EQ(m.mem.stepMode, 0);
  EXPECT_EQ(m.host.stepClosed, 1);
  EXPECT_EQ(m.mem.resumeLine, 1) << "runs freely to the end of the cycle";

  m.Cycle();
  EXPECT_EQ(m.mem.stepMode, 1) << "the next cycle stops at the breakpoint again";
  EXPECT_EQ(m.mem.resumeLine, 2);
}

TEST(RunPass, BreakpointsSetAndClearedInTheStoreTakeEffect) {
  Machine m;
  m.Main("NOP 0\nNOP 0\nNOP 0");
  m.store.SetBreakpoint('O', 1, 3, true);
  m.Cycle();
  EXPECT_EQ(m.mem.stepMode, 1);
  EXPECT_EQ(m.mem.resumeLine, 3);

  m.store.SetBreakpoint('O', 1, 3, false);
  m.mem.stepHalt = false;  // the run button
  m.mem.runRequested = true;
  m.Cycle();
  m.Cycle();
  EXPECT_EQ(m.mem.stepMode, 0);
  EXPECT_EQ(m.host.stepOpened, 1) << "the cleared breakpoint no longer stops";
  EXPECT_EQ(m.mem.resumeLine, 1);
}

TEST(RunPass, StatementBudgetEndsThePass) {
  Machine m;
  m.Main("NOP 0\nNOP 0\nNOP 0\nNOP 0\nNOP 0");
  m.engine.statementBudget = 3;
  m.Cycle();
  ASSERT_EQ(m.host.boxes.size(), 1u);
  EXPECT_EQ(m.host.boxes[0].caption, "Error 16 en línea nº: 4 del módulo OB1");
  EXPECT_EQ(m.mem.resumeLine, 5) << "after the statement that ran last";
  EXPECT_EQ(m.mem.errorStop, 1);
  m.host.boxes.clear();
  m.engine.statementBudget = 5;
  m.mem.resumeLine = 1;
  m.Cycle();
  EXPECT_TRUE(m.host.boxes.empty()) << "the count starts again with every pass";
}

TEST(ReadStatement, BreakpointAndCommentError) {
  Machine m;
  m.Main("NOP 0 ;@\nNOP 0 1 X");
  const BlockRecord& b = *m.store.Find('O', 1);
  // Reading only decodes: it sets currentBreak and errorCode for the given line and executes
  // nothing. The second read must also clear the break flag left by the first.
  ReadStatement(m.mem, b, 1);
  EXPECT_EQ(m.mem.currentBreak, 1);
  EXPECT_EQ(m.mem.errorCode, 0);
  ReadStatement(m.mem, b, 2);
  EXPECT_EQ(m.mem.currentBreak, 0);
  EXPECT_EQ(m.mem.errorCode, 12);
  // Fields are separated by tabs here, and the empty second operand shows as two tabs in a row.
  // The error report turns these tabs into blanks.
  EXPECT_EQ(StatementText(b, 1), "      :\tNOP\t0\t\t;@");
}

TEST(ErrorReport, TabsBecomeBlanksOnlyInTheFirst80Characters) {
  Machine m;
  // The four tabs of this statement lie within its first 13 characters, so none may remain,
  // however long the comment behind them is.
  m.Main("XX ;" + std::string(70, 'A'));
  const ErrorReport r = BuildErrorReport(*m.store.Find('O', 1), 1, 1);
  EXPECT_EQ(r.text.find('\t'), std::string::npos);
}

// A label or formal operand glued to its "=" is reported as the same
// statement written with a blank, as it runs.
TEST(ErrorReport, AGluedEqualsShowsAsAreaAndName) {
  const std::pair<const char*, const char*> cases[] = {
      {"SPB =M9", "      : SPB = M9 "},
      {"M1: U =EIN ;x", "    M1: U = EIN ;X"},
      {"SPB = M9", "      : SPB = M9 "},
  };
  for (const auto& [text, shown] : cases) {
    Machine m;
    m.Main(text);
    // Error number 14 is passed in rather than raised by a run, so the cases share one message and
    // differ only in the statement shown.
    const ErrorReport r = BuildErrorReport(*m.store.Find('O', 1), 1, 14);
    EXPECT_EQ(r.text, std::string(shown) + "\r\n\r\nNo se encuentra la MARCA llamada") << text;
  }
}

// Every error text as students see it, to the blank: a text "fixed" away from
// its wording no longer matches the manuals and the exercises.
TEST(ErrorReport, EveryErrorTextHasItsExactWording) {
  // The empty first entry makes the index equal to the error number.
  const char* const texts[] = {
      "",
      "Error de Sintaxis.",
      "ENTRADA / SALIDA fuera de rango",
      "MODULO DE DATOS fuera de rango",
      "MARCA fuera de rango",
      "TEMPORIZADOR fuera rango",
      "DATO fuera de rango",
      "No existe el MODULO DE DATOS",
      "CONTADOR fuera de rango",
      "CONSTANTE fuera de rango",
      "No se ha abierto el paréntesis.",
      "No existe el MODULO DE PROGRAMA",
      "Los comentarios deben empezar por  \"  ;  \"",
      "La MARCA se encuentra repetida",
      "No se encuentra la MARCA llamada",
      "Error en representación BCD",
      "Tiempo de ciclo excedido",
      "Desbordamiento de la pila de módulos",
      "Falta un PARAMETRO en la llamada del FB",
      "El FB no tiene este PARAMETRO",
      "El PARAMETRO se encuentra repetido",
      "El operando no corresponde al tipo del PARAMETRO",
      "Declaración de PARAMETRO incorrecta",
      "La operación no admite este PARAMETRO",
      "El NOMBRE no es el del FB llamado",
  };
  for (int n = 1; n <= 24; ++n) EXPECT_EQ(ErrorText(n), texts[n]) << "error " << n;
  // Numbers just outside 1 to 24 give an empty text.
  EXPECT_EQ(ErrorText(0), "");
  EXPECT_EQ(ErrorText(25), "");
}

}  // namespace
}  // namespace orvex
