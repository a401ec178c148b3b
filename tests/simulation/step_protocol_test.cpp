// The step protocol as the engine tick drives it: exactly one statement per
// step, the window refreshed on the tick after, nothing run while waiting, the
// timers running on in real time, the run button, breakpoints toggled on a
// loaded line.
#include <gtest/gtest.h>

#include <fstream>

#include "simulation/simulation.h"
#include "support/program.h"

namespace orvex {
namespace {

namespace fs = std::filesystem;

class StepHost : public test::RecordingHost {
 public:
  bool ChooseProgramFile(std::string& path) override {
    path = chosen;
    return true;
  }
  std::string chosen;
  int refreshes = 0;
};

// MW 0 counts the cycles; T 1 runs for 1 s once E 0.0 is on.
constexpr const char* kProgram =
    "      U E 0.0\r\n"
    "      L KT 010.1\r\n"
    "      SE T 1\r\n"
    "      L MW 0\r\n"
    "      I 1\r\n"
    "      T MW 0\r\n"
    "      BE\r\n";

class StepProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("orvex-step-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "STEP.O01", std::ios::binary) << kProgram;
    host.chosen = (dir / "STEP.O01").string();
    sim.On();
    sim.SetInputChannel(0, 0, true);
    Tick();  // one free cycle: T 1 started, MW 0 = 1
  }
  void TearDown() override { fs::remove_all(dir); }

  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      sim.TimeBaseTick();
      sim.EngineTick();
    }
  }
  PlcMemory& mem() { return sim.Memory(); }
  int counter() { return mem().flagArea[1]; }
  int timerValue() { return mem().timerList.Find(1)->value; }

  fs::path dir;
  StepHost host;
  Simulation sim{host};
  const int halts_ = sim.AddEventObserver(SimEvent::StepHalted,
                                          [this](Simulation&, int) { ++host.refreshes; });
};

TEST_F(StepProtocolTest, OneStatementPerStepAndTheRefreshOnTheTickAfter) {
  sim.ToggleStepMode();
  EXPECT_EQ(host.stepOpened, 1);
  EXPECT_EQ(mem().resumeLine, 1);
  Tick();
  EXPECT_EQ(host.refreshes, 1) << "the tick after 214 shows line 1 and waits";
  Tick(5);
  EXPECT_EQ(host.refreshes, 1);
  EXPECT_EQ(mem().resumeLine, 1);

  // Steps through lines 1..6: one statement on the first tick, the refresh on
  // the second, nothing after that.
  for (int line = 1; line <= 6; ++line) {
    sim.Step();
    Tick();
    EXPECT_EQ(mem().resumeLine, line + 1) << line;
    EXPECT_EQ(host.refreshes, line) << line;
    Tick();
    EXPECT_EQ(host.refreshes, line + 1) << line;
    Tick(3);
    EXPECT_EQ(mem().resumeLine, line + 1) << line;
    EXPECT_EQ(counter(), line < 6 ? 1 : 2) << line;
  }
  const StepView view = sim.RefreshStepView();
  EXPECT_EQ(view.blockType, 'O');
  EXPECT_EQ(view.line, 7);
  EXPECT_EQ(view.statement, "BE    ");
  EXPECT_EQ(view.accu1, 2);
}

// A label or formal operand glued to its "=" runs as the area "=" and the name,
// and shows so: as the same statement written with a blank.
TEST_F(StepProtocolTest, TheStatementShowsAGluedEqualsAsAreaAndName) {
  const std::unique_ptr<BlockRecord> block =
      test::MakeBlock('F', 1, "SPB =M001\nSPB = M001\nU =EIN\n= =AUS\nSPA FB 2\nL =P X");
  mem().currentBlock = block.get();
  const std::pair<int, const char*> cases[] = {
      {1, "SPB  =  M001"}, {2, "SPB  =  M001"}, {3, "U  =  EIN"},
      {4, "=  =  AUS"},    {5, "SPA  FB  2"},   {6, "L  =P  X"},
  };
  for (const auto& [line, shown] : cases) {
    mem().resumeLine = static_cast<int16_t>(line);
    EXPECT_EQ(sim.RefreshStepView().statement, shown) << line;
  }
  mem().currentBlock = nullptr;
}

TEST_F(StepProtocolTest, TimersRunOnWhileWaiting) {
  sim.ToggleStepMode();
  Tick();
  const int before = timerValue();
  Tick(10);
  EXPECT_LT(timerValue(), before);
  EXPECT_GT(timerValue(), 0);
  Tick(12);
  EXPECT_EQ(timerValue(), 0) << "1 s has passed";
  EXPECT_EQ(mem().resumeLine, 1);
}

TEST_F(StepProtocolTest, TheRunButtonClosesTheWindowAndFinishesTheCycle) {
  sim.ToggleStepMode();
  Tick();
  sim.Step();
  Tick(2);
  sim.Resume();
  Tick();
  EXPECT_FALSE(sim.StepMode());
  EXPECT_EQ(host.stepClosed, 1);
  EXPECT_EQ(counter(), 2) << "the rest of the cycle ran";
  Tick(3);
  EXPECT_EQ(counter(), 5);
}

TEST_F(StepProtocolTest, AToggledBreakpointStopsTheNextCycleAtItsLine) {
  sim.ToggleBreakpoint('O', 1, 4);
  Tick();
  EXPECT_TRUE(sim.StepMode());
  EXPECT_EQ(mem().resumeLine, 4);
  EXPECT_EQ(counter(), 1);
  Tick();
  EXPECT_EQ(host.refreshes, 1);
  EXPECT_TRUE(sim.RefreshStepView().breakpoint);

  // Toggled off at the indicator, the line runs freely after the run button.
  sim.ToggleBreakpoint('O', 1, 4);
  EXPECT_FALSE(sim.RefreshStepView().breakpoint);
  sim.Resume();
  Tick(3);
  EXPECT_FALSE(sim.StepMode());
  EXPECT_EQ(counter(), 4);

  // Lines and blocks that are not loaded change nothing.
  sim.ToggleBreakpoint('O', 1, 8);
  sim.ToggleBreakpoint('O', 1, 0);
  sim.ToggleBreakpoint('F', 1, 1);
  Tick(2);
  EXPECT_FALSE(sim.StepMode());
}

TEST_F(StepProtocolTest, OffClosesTheWindowAndLeavesStepMode) {
  sim.ToggleStepMode();
  Tick();
  sim.Off();
  EXPECT_FALSE(sim.StepMode());
  EXPECT_EQ(host.stepClosed, 1);
  EXPECT_EQ(mem().stepHalt, 0);
}

}  // namespace
}  // namespace orvex
