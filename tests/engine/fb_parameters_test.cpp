// Function blocks with parameters: statements on formal operands run as the
// statements on the actual operands, through nested calls; the header and the
// parameter lines never run; and the errors of a call, at switch-on or where
// it runs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "blocks/parameters.h"
#include "engine/interpreter.h"
#include "engine/timers.h"
#include "support/program.h"

namespace orvex {
namespace {

using test::ErrorSummary;
using test::Machine;

// The FB under test declares one parameter of every kind; OB 1 passes these
// actual operands. The direct bodies below name the same operands.
constexpr const char* kHeader =
    "NAME :PRUEBA\n"
    "BEZ :IN   E/A/D/B/T/Z: E  BI/BY/W/D: BI\n"
    "BEZ :IN2  E/A/D/B/T/Z: E  BI\n"
    "BEZ :Q    E/A/D/B/T/Z: A  BI\n"
    "BEZ :BY   E/A/D/B/T/Z: E  BY\n"
    "; a comment between the header lines\n"
    "BEZ :W    E/A/D/B/T/Z: A  W\n"
    "BEZ :K    E/A/D/B/T/Z: D  KF\n"
    "BEZ :KT   E/A/D/B/T/Z: D  KT\n"
    "BEZ :KZ   E/A/D/B/T/Z: D  KZ\n"
    "BEZ :TM   E/A/D/B/T/Z: T\n"
    "BEZ :CT   E/A/D/B/T/Z: Z\n"
    "BEZ :BLK  E/A/D/B/T/Z: B\n"
    "BEZ :DB   E/A/D/B/T/Z: B\n";

// In another order than the header, glued and spaced.
constexpr const char* kActuals =
    "NAME :PRUEBA\n"
    "Q    :A 1.0\n"
    "IN   :E 0.0\n"
    "IN2:E 0.1\n"
    "BY   :EB 2\n"
    "W    :MW 10      ; a comment\n"
    "K    :KF +12\n"
    "KT   :KT 3.1\n"
    "KZ   :KZ 12\n"
    "TM   :T 4\n"
    "CT   :Z 3\n"
    "BLK  :PB 2\n"
    "DB   :DB 3\n";

// The same parameters passed on by an FB that declares them too.
constexpr const char* kPassedOn =
    "NAME :PRUEBA\n"
    "IN :=IN\nIN2 :=IN2\nQ :=Q\nBY :=BY\nW :=W\nK :=K\nKT :=KT\nKZ :=KZ\nTM :=TM\nCT :=CT\n"
    "BLK :=BLK\nDB :=DB\n";

// OB 1 creates DB 3; PB 2 is the block passed as BLK.
constexpr const char* kPrelude = "L KB 4\nE DB 3\nL KB 0\n";
constexpr const char* kPb2 = "L MW 30\nL KF 1\n+F\nT MW 30";

std::unique_ptr<BlockRecord> Block(char type, int number, const std::string& text, bool autoSyntax) {
  ParseOptions options;
  options.autoSyntax = autoSyntax;
  return std::make_unique<BlockRecord>(type, static_cast<int16_t>(number), ParseBlockText(text, options));
}

// What a statement leaves behind that a test can see, in one line.
std::string Snapshot(const PlcMemory& m) {
  std::ostringstream out;
  for (int i = 0; i < 4; ++i) out << int{m.outputImage[static_cast<size_t>(i)]} << ' ';
  for (int i = 0; i < 40; ++i) out << int{m.flagArea[static_cast<size_t>(i)]} << ' ';
  out << "accu " << m.accu1 << ' ' << m.accu2 << " rlo " << int{m.rlo} << " cc " << int{m.cc1}
      << int{m.cc0} << int{m.ov} << " z3 " << m.counterTable[3].value << " db " << m.currentDb;
  if (const TimerRecord* t = m.timerList.Find(4))
    out << " t4 " << t->value << ' ' << int{t->running} << ' ' << static_cast<int>(t->state);
  if (const DataBlock* db = m.dataBlockList.Find(3))
    for (int16_t w : db->words) out << " dw " << w;
  return out.str();
}

enum class Mode { Direct, Formal, PassedOn };

// Builds the program of one mode: OB 1 calls FB 1 (through FB 2 when passed
// on); FB 1 holds the direct body, or the header and the formal body.
void Build(Machine& m, Mode mode, const std::string& formal, const std::string& direct, bool autoSyntax) {
  const std::string header = kHeader;
  std::string ob1 = kPrelude;
  m.store.Register(Block('P', 2, kPb2, autoSyntax));
  switch (mode) {
    case Mode::Direct:
      ob1 += "SPA FB 1\n";
      m.store.Register(Block('F', 1, direct + "\nBE", autoSyntax));
      break;
    case Mode::Formal:
      ob1 += "SPA FB 1\n" + std::string(kActuals);
      m.store.Register(Block('F', 1, header + formal + "\nBE", autoSyntax));
      break;
    case Mode::PassedOn:
      ob1 += "SPA FB 2\n" + std::string(kActuals);
      m.store.Register(Block('F', 2, header + "SPA FB 1\n" + kPassedOn + "BE", autoSyntax));
      m.store.Register(Block('F', 1, header + formal + "\nBE", autoSyntax));
      break;
  }
  m.store.Register(Block('O', 1, ob1 + "BE", autoSyntax));
}

// Every statement on a formal operand, for every kind of parameter, against
// the same statements on the actual operands: both run 40 ticks with the same
// inputs and must leave the same state after every tick.
TEST(FbParameters, FormalOperandsRunAsTheirActualOperands) {
  const struct {
    const char* name;
    const char* formal;
    const char* direct;
  } cases[] = {
      {"queries and the assignment on bits", "U =IN\nUN =IN2\nO =IN2\nON =IN\n= =Q",
       "U E 0.0\nUN E 0.1\nO E 0.1\nON E 0.0\n= A 1.0"},
      {"set and reset of a bit, RB", "U =IN\nS =Q\nU =IN2\nR =Q\nU =IN2\nU =IN\nRB =Q",
       "U E 0.0\nS A 1.0\nU E 0.1\nR A 1.0\nU E 0.1\nU E 0.0\nR A 1.0"},
      {"load and transfer of a byte and a word", "L =BY\nT =W\nL =W\nT MB 20",
       "L EB 2\nT MW 10\nL MW 10\nT MB 20"},
      {"constants, L and LW", "L =K\nLW =K\n+F\nT MW 12\nL =KZ\nT MW 14",
       "L KF +12\nL KF +12\n+F\nT MW 12\nL KZ 12\nT MW 14"},
      {"SI", "U =IN\nL =KT\nSI =TM\nU =TM\n= =Q", "U E 0.0\nL KT 3.1\nSI T 4\nU T 4\n= A 1.0"},
      {"SV", "U =IN\nL =KT\nSV =TM\nU =TM\n= =Q", "U E 0.0\nL KT 3.1\nSV T 4\nU T 4\n= A 1.0"},
      {"SE", "U =IN\nL =KT\nSE =TM\nUN =TM\n= =Q", "U E 0.0\nL KT 3.1\nSE T 4\nUN T 4\n= A 1.0"},
      {"SS and its reset", "U =IN\nL =KT\nSS =TM\nU =IN2\nR =TM\nO =TM\n= =Q",
       "U E 0.0\nL KT 3.1\nSS T 4\nU E 0.1\nR T 4\nO T 4\n= A 1.0"},
      {"SA", "U =IN\nL =KT\nSA =TM\nON =TM\n= =Q", "U E 0.0\nL KT 3.1\nSA T 4\nON T 4\n= A 1.0"},
      {"SVZ, SSV and SAR start timers", "U =IN\nL =KT\nSVZ =TM\nSSV =TM\nSAR =TM\nU =TM\n= =Q",
       "U E 0.0\nL KT 3.1\nSV T 4\nSS T 4\nSA T 4\nU T 4\n= A 1.0"},
      {"FR, RD, L and LC on a timer",
       "U =IN2\nFR =TM\nU =IN\nL =KT\nSE =TM\nU =IN2\nU =IN\nRD =TM\nLC =TM\nT MW 14\nL =TM\nT MW 16",
       "U E 0.1\nFR T 4\nU E 0.0\nL KT 3.1\nSE T 4\nU E 0.1\nU E 0.0\nR T 4\nLC T 4\nT MW 14\nL T 4\n"
       "T MW 16"},
      {"counting up and down", "U =IN\nZV =CT\nU =IN2\nZR =CT\nL =CT\nT MW 14\nLC =CT\nT MW 16\nU =CT\n= =Q",
       "U E 0.0\nZV Z 3\nU E 0.1\nZR Z 3\nL Z 3\nT MW 14\nLC Z 3\nT MW 16\nU Z 3\n= A 1.0"},
      {"SVZ sets, SSV and SAR count, RD and FR clear",
       "U =IN2\nL =KZ\nSVZ =CT\nU =IN\nSSV =CT\nUN =IN\nSAR =CT\nU =IN2\nU =IN\nRD =CT\nFR =CT\nS =CT",
       "U E 0.1\nL KZ 12\nS Z 3\nU E 0.0\nZV Z 3\nUN E 0.0\nZR Z 3\nU E 0.1\nU E 0.0\nR Z 3\nFR Z 3\n"
       "S Z 3"},
      {"SPA and SPB call a block parameter", "U =IN\nSPB =BLK\nSPA =BLK\nB =BLK",
       "U E 0.0\nSPB PB 2\nSPA PB 2\nSPA PB 2"},
      {"B opens a data-block parameter", "B =DB\nL KF 77\nT DW 1\nL DW 1\nT MW 18",
       "A DB 3\nL KF 77\nT DW 1\nL DW 1\nT MW 18"},
      {"A opens a data-block parameter", "A =DB\nL KF 77\nT DW 1\nSPA =BLK\nL DW 1\nT MW 18",
       "A DB 3\nL KF 77\nT DW 1\nSPA PB 2\nL DW 1\nT MW 18"},
      {"A spaced, and as printed after a colon", "A = DB\nL KF 5\nT DW 2\n:A  =DB\nL DW 2\nT MW 18",
       "A DB 3\nL KF 5\nT DW 2\n:A  DB 3\nL DW 2\nT MW 18"},
      {"B on a word parameter", "L KB 3\nT =W\nB =W\nU E 0.0\n= =Q",
       "L KB 3\nT MW 10\nB MW 10\nU E 0.0\n= A 1.0"},
      {"the formatter's form of = =", "U =IN\n==  Q", "U E 0.0\n= A 1.0"},
  };
  for (const auto& c : cases) {
    for (const Mode mode : {Mode::Formal, Mode::PassedOn}) {
      for (const bool autoSyntax : {false, true}) {
        const std::string where = std::string(c.name) + (mode == Mode::PassedOn ? ", passed on" : "") +
                                  (autoSyntax ? ", automatic syntax" : "");
        Machine direct;
        Machine formal;
        Build(direct, Mode::Direct, c.formal, c.direct, autoSyntax);
        Build(formal, mode, c.formal, c.direct, autoSyntax);
        EXPECT_EQ(FindParameterProblem(formal.store).error, 0) << where;
        for (Machine* m : {&direct, &formal}) {
          m->mem.inputImage[2] = 0x5A;
          m->mem.inputImage[3] = 1;
        }
        for (int tick = 0; tick < 40; ++tick) {
          for (Machine* m : {&direct, &formal}) {
            WriteBit(m->mem.inputImage[0], 0, tick % 12 < 7);
            WriteBit(m->mem.inputImage[0], 1, tick % 17 >= 5 && tick % 17 <= 8);
            m->Tick();
          }
          ASSERT_EQ(Snapshot(formal.mem), Snapshot(direct.mem)) << where << ", tick " << tick;
        }
        EXPECT_EQ(ErrorSummary(formal.host), "") << where;
        EXPECT_EQ(ErrorSummary(direct.host), "") << where;
      }
    }
  }
}

// The positions one cycle executes, statement by statement, in step mode.
std::string Trace(Machine& m) {
  std::string out;
  m.mem.stepMode = true;
  for (int i = 0; i < 30; ++i) {
    // The first step begins the cycle at OB 1's first line.
    const BlockRecord& b = i == 0 ? *m.store.Find('O', 1) : *m.mem.currentBlock;
    if (!out.empty()) out += ' ';
    out += b.Type() + std::to_string(b.Number()) + ':' + std::to_string(m.mem.resumeLine);
    m.mem.stepHalt = false;
    m.Cycle();
    if (m.mem.resumeLine == 1 && m.mem.callStack.empty()) break;
  }
  return out;
}

// A call skips its parameter lines, whether or not it is made, and the FB
// starts after its header; nothing of them runs, so a step never stops there.
TEST(FbParameters, HeaderAndParameterLinesNeverRun) {
  const char* fb = "NAME :X\nBEZ :IN E/A/D/B/T/Z: E BI\nU =IN\nBE";
  const char* ob = "U E 0.0\nSPB FB 1\nNAME :X\nIN :E 0.0\nNOP 0\nSPA FB 1\nIN :M 1.0\nBE";
  for (const int input : {0, 1}) {
    Machine m;
    m.Add('F', 1, fb);
    m.Main(ob);
    m.mem.inputImage[0] = static_cast<uint8_t>(input);
    EXPECT_EQ(Trace(m), input ? "O1:1 O1:2 F1:3 F1:4 O1:5 O1:6 F1:3 F1:4 O1:8"
                              : "O1:1 O1:2 O1:5 O1:6 F1:3 F1:4 O1:8")
        << input;
    EXPECT_EQ(ErrorSummary(m.host), "");
  }
}

// Lines that look like parameter lines but are not, and programs without
// parameters, run as before.
TEST(FbParameters, OtherLinesAfterACallAreStatements) {
  const struct {
    const char* name;
    const char* fb;
    const char* ob;
    int output;  // AB 1 after one cycle with E 0.0 = 1
    const char* errors;
  } cases[] = {
      {"a labelled statement after a call", "NOP 0\nBE", "SPA FB 1\nM1: U E 0.0\n= A 1.0\nBE", 1, ""},
      {"a labelled E DB after a call", "NOP 0\nBE", "SPA FB 1\nM1: E DB 5\nU E 0.0\n= A 1.0\nBE", 1, ""},
      {"T MW after a call", "NOP 0\nBE", "L KB 1\nSPA FB 1\nM1: T AB 1\nBE", 1, ""},
      {"the name line of an FB without parameters", "NAME :X\nNOP 0\nBE",
       "SPA FB 1\nNAME :X\nU E 0.0\n= A 1.0\nBE", 1, ""},
      {"a formal operand in an FB without parameters", "U =IN\nBE", "SPA FB 1\nBE", 0, "1 FB1:1"},
      {"header lines below the top are statements", "NOP 0\nBEZ :IN E/A/D/B/T/Z: E BI\nBE",
       "SPA FB 1\nBE", 0, "1 FB1:2"},
      {"a jump to a label in an FB with parameters",
       "BEZ :IN E/A/D/B/T/Z: E BI\nSPA =IN\nNOP 0\nIN: U =IN\n= A 1.0\nBE", "SPA FB 1\nIN :E 0.0\nBE", 1, ""},
  };
  for (const auto& c : cases) {
    Machine m;
    m.Add('F', 1, c.fb);
    m.Main(c.ob);
    m.mem.inputImage[0] = 1;
    EXPECT_EQ(FindParameterProblem(m.store).error, 0) << c.name;
    m.Cycle();
    EXPECT_EQ(m.mem.outputImage[1], c.output) << c.name;
    EXPECT_EQ(ErrorSummary(m.host), c.errors) << c.name;
  }
}

// The problem switch-on finds, as "error block:line"; when it finds none, the
// errors one cycle reports.
std::string Problems(Machine& m) {
  const ParameterProblem p = FindParameterProblem(m.store);
  if (p.error)
    return std::to_string(p.error) + ' ' + BlockTypeName(p.block->Type()) + std::to_string(p.block->Number()) +
           ':' + std::to_string(p.line);
  m.Cycle();
  return ErrorSummary(m.host);
}

TEST(FbParameters, Errors) {
  const char* two = "NAME :DOS\nBEZ :A1 E/A/D/B/T/Z: E BI\nBEZ :A2 E/A/D/B/T/Z: A BI\nU =A1\n= =A2\nBE";
  const struct {
    const char* name;
    const char* fb1;
    const char* ob1;
    const char* expected;
    const char* fb2 = "BE";
  } cases[] = {
      // The call's lines, at switch-on.
      {"a missing parameter", two, "SPA FB 1\nNAME :DOS\nA1 :E 0.0\nBE", "18 OB1:1"},
      {"no parameter lines at all", two, "NOP 0\nSPB FB 1\nBE", "18 OB1:2"},
      {"a parameter the FB does not declare", two, "SPA FB 1\nA1 :E 0.0\nA3 :A 1.0\nA2 :A 1.1\nBE",
       "19 OB1:3"},
      {"a parameter given twice", two, "SPA FB 1\nA1 :E 0.0\nA1 :E 0.1\nA2 :A 1.0\nBE", "20 OB1:3"},
      {"the name of another FB", two, "SPA FB 1\nNAME :UNO\nA1 :E 0.0\nA2 :A 1.0\nBE", "24 OB1:2"},
      {"a comment without ;", two, "SPA FB 1\nA1 :E 0.0 X\nA2 :A 1.0\nBE", "12 OB1:2"},
      {"a byte for a bit", two, "SPA FB 1\nA1 :EB 0\nA2 :A 1.0\nBE", "21 OB1:2"},
      {"a bit address that does not convert", two, "SPA FB 1\nA1 :M X\nA2 :A 1.0\nBE", "21 OB1:2"},
      // E, A and T also begin statements: with another address the line is
      // one, and ends the parameter lines.
      {"E with an address that is no number", two, "SPA FB 1\nA1 :E X\nA2 :A 1.0\nBE", "18 OB1:1"},
      {"a bit for a byte", "BEZ :P E/A/D/B/T/Z: E BY\nBE", "SPA FB 1\nP :E 0.0\nBE", "21 OB1:2"},
      {"a byte for a word", "BEZ :P E/A/D/B/T/Z: A W\nBE", "SPA FB 1\nP :MB 2\nBE", "21 OB1:2"},
      {"a word for a constant", "BEZ :P E/A/D/B/T/Z: D KF\nBE", "SPA FB 1\nP :MW 2\nBE", "21 OB1:2"},
      {"a constant of another type", "BEZ :P E/A/D/B/T/Z: D KT\nBE", "SPA FB 1\nP :KF 2\nBE",
       "21 OB1:2"},
      {"any constant for K", "BEZ :P E/A/D/B/T/Z: D K\nBE", "SPA FB 1\nP :KH 00FF\nBE", ""},
      {"a counter for a timer", "BEZ :P E/A/D/B/T/Z: T\nBE", "SPA FB 1\nP :Z 2\nBE", "21 OB1:2"},
      {"a timer for a counter", "BEZ :P E/A/D/B/T/Z: Z\nBE", "SPA FB 1\nP :T 2\nBE", "21 OB1:2"},
      {"a timer for a block", "BEZ :P E/A/D/B/T/Z: B\nBE", "SPA FB 1\nP :T 2\nBE", "21 OB1:2"},
      {"a formal operand outside an FB", two, "SPA FB 1\nA1 :=A1\nA2 :A 1.0\nBE", "19 OB1:2"},
      {"a formal operand of another kind passed on", two, "SPA FB 2\nP :KF 1\nBE", "21 FB2:3",
       "BEZ :P E/A/D/B/T/Z: D KF\nSPA FB 1\nA1 :=P\nA2 :A 1.0\nBE"},
      {"a formal operand of another type passed on", two, "SPA FB 2\nP :EB 1\nBE", "21 FB2:3",
       "BEZ :P E/A/D/B/T/Z: E BY\nSPA FB 1\nA1 :=P\nA2 :A 1.0\nBE"},
      // The FB's header, at switch-on whether or not it is called.
      {"an unknown kind", "BEZ :P E/A/D/B/T/Z: X BI\nBE", "BE", "22 FB1:1"},
      {"an unknown type", "BEZ :P E/A/D/B/T/Z: E BX\nBE", "BE", "22 FB1:1"},
      {"a type of another kind", "NAME :N\nBEZ :P E/A/D/B/T/Z: E KF\nBE", "BE", "22 FB1:2"},
      {"a type for a timer", "BEZ :P E/A/D/B/T/Z: T BI\nBE", "BE", "22 FB1:1"},
      {"no kind", "BEZ :P E/A/D/B/T/Z:\nBE", "BE", "22 FB1:1"},
      {"a second name line", "NAME :N\nBEZ :P E/A/D/B/T/Z: T\nNAME :M\nBE", "BE", "22 FB1:3"},
      {"a parameter declared twice", "BEZ :P E/A/D/B/T/Z: T\nBEZ :P E/A/D/B/T/Z: Z\nBE", "BE",
       "20 FB1:2"},
      // Statements on formal operands, where they run.
      {"a formal operand the FB does not declare", "BEZ :P E/A/D/B/T/Z: E BI\nU =Q\nBE",
       "SPA FB 1\nP :E 0.0\nBE", "19 FB1:2"},
      {"a load of a bit", "BEZ :P E/A/D/B/T/Z: E BI\nL =P\nBE", "SPA FB 1\nP :E 0.0\nBE", "23 FB1:2"},
      {"a timer start on a bit", "BEZ :P E/A/D/B/T/Z: E BI\nSE =P\nBE", "SPA FB 1\nP :E 0.0\nBE",
       "23 FB1:2"},
      {"a transfer to a constant", "BEZ :P E/A/D/B/T/Z: D KF\nT =P\nBE", "SPA FB 1\nP :KF 1\nBE",
       "23 FB1:2"},
      {"a jump to a bit parameter", "BEZ :P E/A/D/B/T/Z: E BI\nSPA =P\nBE", "SPA FB 1\nP :E 0.0\nBE",
       "23 FB1:2"},
      {"a call of a data block", "BEZ :P E/A/D/B/T/Z: B\nSPA =P\nBE", "SPA FB 1\nP :DB 3\nBE",
       "23 FB1:2"},
      {"A on a block parameter naming a program block", "BEZ :P E/A/D/B/T/Z: B\nA =P\nBE",
       "SPA FB 1\nP :PB 3\nBE", "23 FB1:2"},
      {"A on a block parameter naming an FB", "BEZ :P E/A/D/B/T/Z: B\nA =P\nBE", "SPA FB 1\nP :FB 2\nBE",
       "23 FB1:2"},
      {"A on a word parameter", "BEZ :P E/A/D/B/T/Z: E W\nA =P\nBE", "SPA FB 1\nP :MW 2\nBE", "23 FB1:2"},
      {"a block parameter naming an FB with parameters", "BEZ :P E/A/D/B/T/Z: B\nSPA =P\nBE",
       "SPA FB 1\nP :FB 2\nBE", "18 FB1:2", "BEZ :Q E/A/D/B/T/Z: T\nBE"},
      {"a range error of the actual operand", "BEZ :P E/A/D/B/T/Z: E BI\nU =P\nBE",
       "SPA FB 1\nP :E 200.0\nBE", "2 FB1:2"},
      {"a call of an FB that is not loaded", "BE", "SPA FB 9\nP :E 0.0\nBE", "11 OB1:1"},
  };
  for (const auto& c : cases) {
    Machine m;
    m.Add('F', 1, c.fb1);
    m.Add('F', 2, c.fb2);
    m.Main(c.ob1);
    EXPECT_EQ(Problems(m), c.expected) << c.name;
  }
}

// The report of a formal operand's error shows the statement as it runs: the
// glued "=P" as the area "=" and the name.
TEST(FbParameters, ErrorReportShowsTheFormalOperandAsAreaAndName) {
  Machine m;
  m.Add('F', 1, "BEZ :P E/A/D/B/T/Z: E BI\nL =P\nBE");
  m.Main("SPA FB 1\nP :E 0.0\nBE");
  m.Cycle();
  ASSERT_EQ(m.host.boxes.size(), 1u);
  EXPECT_EQ(m.host.boxes[0].text, "      : L = P \r\n\r\nLa operación no admite este PARAMETRO");
}

}  // namespace
}  // namespace orvex
