/*
 * Turns the recorded output of a finished runner into a CheckResult and compares its points,
 * expects and findings. No process is started: Exited builds the ChildResult that ReadCheckRun
 * would get, and the cases set the timeout, flood or signal flags on it. Lines starting with "@"
 * are tab-separated records, while "message:", "FAIL" and "accident:" lines carry text for people.
 * The line numbers in the output count one line put before the script, so the results are expected
 * one lower.
 */
#include "grading/grade.h"

#include <gtest/gtest.h>

namespace orvex::grading {
namespace {

// The check as written by the teacher; the grader puts one "trace" line before it.
const Check kCheck{"Arranca", 3,
                   {"on", "# Pulsar marcha: el motor arranca.", "set E 0.0 1", "tick", "expect A 1.0 1",
                    "# Y se para.", "set E 0.1 1", "tick", "expect A 1.0 0"},
                   10.0};

// A run that started and ended by itself. Passing -1 and then setting a flag describes one that
// was stopped.
ChildResult Exited(int status, std::string out, std::string err = "") {
  ChildResult run;
  run.started = true;
  run.exitStatus = status;
  run.out = std::move(out);
  run.err = std::move(err);
  return run;
}

TEST(RunOutput, PassedCheckGetsItsPoints) {
  const CheckResult r =
      ReadCheckRun(kCheck, 1, Exited(0, "@expect\t6\t2\tA 1.0\t1\t1\n@expect\t10\t3\tA 1.0\t0\t0\n@end\t3\n@trace\t0\t3\n"));
  EXPECT_TRUE(r.passed);
  EXPECT_EQ(r.points, 3);
  ASSERT_EQ(r.expects.size(), 2u);
  EXPECT_EQ(r.expects[1].line, 9);
  EXPECT_EQ(r.expects[1].tick, 3);
  EXPECT_EQ(r.traceTicks, (std::pair<uint32_t, uint32_t>{0, 3}));
}

// The findings in the order they happened, lines those of the check's own
// script, each expect with the teacher's comment above it.
TEST(RunOutput, FindingsOfAFailedCheck) {
  // The message uses single-byte accents (ED, BA, F3) and must come out as UTF-8. Its indented
  // lines belong to it: the indent is trimmed and the blank line dropped. One literal is split
  // after \xF3 because the d that follows is a hexadecimal digit.
  const std::string out =
      "message: Error 12 en l\xEDnea n\xBA: 4 del m\xF3" "dulo OB1\n"
      "        : = A 1.0 0\n  \n  Los comentarios deben empezar por  \"  ;  \"\n"
      "FAIL line 6: A 1.0 = 0 (expected 1)\n"
      "@expect\t6\t2\tA 1.0\t1\t0\n"
      "accident: 3.20 s cinta la caja cae al suelo\n"
      "@expect\t10\t3\tA 1.0\t0\t0\n@end\t3\n";
  const CheckResult r = ReadCheckRun(kCheck, 1, Exited(1, out));
  EXPECT_FALSE(r.passed);
  // A check is worth its full points or nothing: the second expect held, yet no part of the 3
  // points is given.
  EXPECT_EQ(r.points, 0);
  ASSERT_EQ(r.findings.size(), 3u);
  EXPECT_EQ(r.findings[0].kind, Finding::StatementError);
  EXPECT_EQ(r.findings[0].text,
            "Error 12 en línea nº: 4 del módulo OB1\n: = A 1.0 0\nLos comentarios deben empezar por  \"  ;  \"");
  EXPECT_EQ(r.findings[1].kind, Finding::ExpectFailed);
  EXPECT_EQ(r.findings[1].line, 5);
  EXPECT_EQ(r.findings[1].operand, "A 1.0");
  EXPECT_EQ(r.findings[1].expected, "1");
  EXPECT_EQ(r.findings[1].actual, "0");
  EXPECT_EQ(r.findings[1].comment, "Pulsar marcha: el motor arranca.");
  EXPECT_EQ(r.findings[1].tick, 2);
  EXPECT_EQ(r.findings[2].kind, Finding::Accident);
  EXPECT_EQ(r.findings[2].text, "3.20 s cinta la caja cae al suelo");
}

// A failed expect without its "@expect" line (an expect of another kind) is
// still a finding, with orvex-run's own words.
TEST(RunOutput, FailLineAlone) {
  const CheckResult r = ReadCheckRun(kCheck, 1, Exited(1, "FAIL line 10: cinta = parada (expected marcha)\n@end\t3\n"));
  ASSERT_EQ(r.findings.size(), 1u);
  EXPECT_EQ(r.findings[0].kind, Finding::ExpectFailed);
  EXPECT_EQ(r.findings[0].line, 9);
  // The runner's "expected" is put into Spanish, while the rest of its wording is kept.
  EXPECT_EQ(r.findings[0].text, "cinta = parada (se esperaba marcha)");
  EXPECT_EQ(r.findings[0].comment, "Y se para.");
  EXPECT_FALSE(r.passed);
}

TEST(RunOutput, HowARunCanEndBadly) {
  // This run ends with status 0 and an "@end" line, so the message text is what marks it as a
  // watchdog stop.
  const std::string watchdog = "message: Error 16 en línea nº: 1 del módulo OB1\n  M001: U E 0.0\n  \n  Tiempo de ciclo excedido\n@end\t4\n";
  ChildResult hang = Exited(-1, "@expect\t6\t2\tA 1.0\t1\t1\n");
  hang.timedOut = true;
  // "message: x\n" is 11 bytes long, the figure the flood finding quotes.
  ChildResult flood = Exited(-1, "message: x\n");
  flood.flooded = true;
  ChildResult crash = Exited(-1, "");
  crash.signal = SIGSEGV;
  // The cases differ in what gives the bad end away: a message, the exit status with its error
  // text, a lacking "@end" line, or a flag on the run. Where the runner names a line, it is
  // shifted as well: 5 becomes 4, and 8 becomes 7 both in the field and in the text.
  const struct {
    const char* name;
    ChildResult run;
    Finding::Kind kind;
    std::string text;
    int line;
  } kCases[] = {
      {"watchdog", Exited(0, watchdog), Finding::Watchdog, "Error 16 en línea nº: 1 del módulo OB1\nM001: U E 0.0\nTiempo de ciclo excedido", 0},
      {"unexpected box", Exited(0, "message: ERROR\n  No existe el Módulo de Programa OB 1 ó PB 1\n@end\t1\n"),
       Finding::Message, "ERROR\nNo existe el Módulo de Programa OB 1 ó PB 1", 0},
      {"time limit", Exited(3, "@limit\t5\t200\n", "orvex-run: line 5: time limit reached\n"), Finding::TimeLimit,
       "se ha agotado el tiempo límite de la comprobación (10 s)", 4},
      {"script refused", Exited(2, "", "orvex-run: line 8: not an operand: X 1\n"), Finding::ScriptError,
       "línea 7: not an operand: X 1", 7},
      {"ended early", Exited(0, "@expect\t6\t2\tA 1.0\t1\t1\n"), Finding::Crash,
       "el simulador terminó (estado 0) sin acabar el guion", 0},
      {"hang", hang, Finding::Hang, "el simulador no terminó en 0 s de tiempo real y se ha detenido", 0},
      {"flood", flood, Finding::Flood, "el simulador escribió demasiado (más de 11 bytes) y se ha detenido", 0},
      {"crash", crash, Finding::Crash, "el simulador terminó por la señal SIGSEGV", 0},
  };
  for (const auto& c : kCases) {
    const CheckResult r = ReadCheckRun(kCheck, 1, c.run);
    EXPECT_FALSE(r.passed) << c.name;
    ASSERT_FALSE(r.findings.empty()) << c.name;
    // The last finding is the one compared, since a run may leave others before its end, as the
    // flood does with a message line in its output.
    EXPECT_EQ(r.findings.back().kind, c.kind) << c.name;
    EXPECT_EQ(r.findings.back().text, c.text) << c.name;
    EXPECT_EQ(r.findings.back().line, c.line) << c.name;
  }
}

// A box the script answers is part of the check.
TEST(RunOutput, AnsweredBoxesAreNoFinding) {
  // The same kind of box without an "answer" line in the script is a finding, as the "unexpected
  // box" case shows. Here the added line makes it expected, and the run passes with its "@end".
  Check answering = kCheck;
  answering.script.insert(answering.script.begin(), "answer yes");
  const CheckResult r = ReadCheckRun(answering, 1, Exited(0, "message: ZIZIZEZU\n  Desea BORRAR\n@end\t1\n"));
  EXPECT_TRUE(r.passed);
}

}  // namespace
}  // namespace orvex::grading
