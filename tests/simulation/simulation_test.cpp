/*
 * Runs whole programs through the simulation: switch-on, ticks, STOP, RUN, errors, closing the
 * rack and the choice of program. The fixture writes block files into a directory of its own and
 * SimHost answers the file dialog with a path there, while counting the calls made to it. Tests
 * then read the controller memory and the message boxes. Several changes take effect only at a
 * tick, so the order of commands and ticks is part of what is tested.
 */
#include "simulation/simulation.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <map>

#include "platform/texts.h"
#include "support/program.h"

namespace orvex {
namespace {

namespace fs = std::filesystem;

// A host that answers the program choice, and the rack events the simulation
// sends, counted.
class SimHost : public test::RecordingHost {
 public:
  // Counts the question even when it is cancelled. An empty path plays the user who cancels, and
  // path is then left alone.
  bool ChooseProgramFile(std::string& path) override {
    ++choices;
    if (chosen.empty()) return false;
    path = chosen;
    return true;
  }
  std::vector<EditorText> EditorTexts() override { return editors; }
  int EditorCount() override { return static_cast<int>(editors.size()); }
  void StateChanged() override { ++stateChanges; }

  std::string chosen;
  std::vector<EditorText> editors;
  int choices = 0;
  int racksOpened = 0;
  int racksClosed = 0;
  int stateChanges = 0;

 private:
};

// The host is declared before the simulation that is built on it, and the observers after both,
// because members are initialised in the order they are declared.
class SimulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id, seed and test name keep tests that run at the same time out of each other's
    // files.
    dir = fs::temp_directory_path() /
          ("orvex-sim-" + std::to_string(::getpid()) + "-" +
           std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same name may have left; a stray block file would be
    // loaded with the program.
    fs::remove_all(dir);
    fs::create_directories(dir);
    host.chosen = (dir / "PROG.O01").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  void Write(const std::string& name, const std::string& text) {
    // Binary, so line ends reach the loader as written.
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // The time base goes first, so the engine's pass sees the time already advanced.
      sim.TimeBaseTick();
      sim.EngineTick();
    }
  }
  PlcMemory& mem() { return sim.Memory(); }

  fs::path dir;
  SimHost host;
  Simulation sim{host};
  const int opened_ = sim.AddEventObserver(SimEvent::RackOpened,
                                           [this](Simulation&, int) { ++host.racksOpened; });
  const int closed_ = sim.AddEventObserver(SimEvent::RackClosed,
                                           [this](Simulation&, int) { ++host.racksClosed; });
};

TEST_F(SimulationTest, OnLoadsRunsOb21OnceAndThenOb1EveryTick) {
  // The number in the extension is hexadecimal: O15 is OB 21, as 0x15 = 21.
  Write("PROG.O15", "L KB 1\nT MB 70\n");
  // MB 71 counts the passes of OB 1. MB 72 copies what OB 21 left in MB 70, which shows that the
  // start-up result survives into the cycle.
  Write("PROG.O01", "L MB 71\nI 1\nT MB 71\nL MB 70\nT MB 72\n");
  sim.On();
  EXPECT_EQ(host.choices, 1);
  EXPECT_EQ(sim.ProgramName(), "PROG");
  EXPECT_EQ(host.racksOpened, 1);
  EXPECT_EQ(mem().rackOpen, 1);
  EXPECT_EQ(mem().flagArea[70], 1) << "OB 21 ran at switch-on";
  EXPECT_EQ(mem().flagArea[71], 0) << "OB 1 has not run yet";
  Tick(3);
  EXPECT_EQ(mem().flagArea[71], 3);
  EXPECT_EQ(mem().flagArea[72], 1);
  EXPECT_TRUE(sim.Loaded());
  EXPECT_GE(host.stateChanges, 1) << "the menus follow the load";
}

// PB 1 stands in when there is no OB 1, and the lower-case extension has to be found too.
TEST_F(SimulationTest, ProgramWithOnlyPb1RunsPb1) {
  Write("prog.p01", "L KB 9\nT MB 80\n");
  host.chosen = (dir / "prog.p01").string();
  sim.On();
  Tick();
  EXPECT_EQ(mem().flagArea[80], 9);
}

// With no program chosen nothing is loaded, so the load is still due and no rack opens.
TEST_F(SimulationTest, CancelledChoiceChangesNothing) {
  host.chosen.clear();
  sim.On();
  EXPECT_EQ(sim.Store(), nullptr);
  EXPECT_EQ(mem().loadRequired, 1);
  EXPECT_EQ(host.racksOpened, 0);
}

// The load itself succeeds; only the start fails. The store is kept, so the simulation can still
// be switched off.
TEST_F(SimulationTest, MissingMainBlockIsReportedAndBlocksStayLoaded) {
  Write("PROG.P02", "BE\n");
  sim.On();
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].caption, "ERROR");
  EXPECT_EQ(host.boxes[0].text, "No existe el Módulo de Programa OB 1 ó PB 1");
  EXPECT_EQ(host.boxes[0].style, mb::kOk | mb::kIconStop);
  EXPECT_EQ(mem().simulationRunning, 0);
  ASSERT_NE(sim.Store(), nullptr);
  EXPECT_TRUE(sim.Store()->Exists('P', 2));
  EXPECT_TRUE(sim.Loaded()) << "Off stays possible";
}

TEST_F(SimulationTest, ErrorStopsAtTheNextTickAndClearsTheRackOutputs) {
  Write("PROG.O01", "L KB 255\nT AB 0\nT AB 1\nT AB 4\nL MB 300\n");
  sim.On();
  Tick();
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].caption, "Error 4 en línea nº: 5 del módulo OB1");
  EXPECT_EQ(mem().outputImage[0], 255) << "the outputs stay until the next tick";
  Tick();
  EXPECT_EQ(mem().simulationRunning, 0);
  EXPECT_EQ(mem().outputImage[0], 0);
  EXPECT_EQ(mem().outputImage[1], 0);
  EXPECT_EQ(mem().outputImage[4], 255) << "beyond the rack's last slot";
  // The program counts as loaded, so an error does not force a reload.
  EXPECT_EQ(mem().loadRequired, 0);
  EXPECT_EQ(host.boxes.size(), 1u);
}

TEST_F(SimulationTest, StopAndRunKeepFlagsTimersAndCountersAndRerunFromTheTop) {
  Write("PROG.O01", "L MB 90\nI 1\nT MB 90\n");
  sim.On();
  Tick(2);
  // Set after some ticks and followed by one more, so that the shadow copy holds 0x05 when STOP
  // comes.
  mem().inputImage[0] = 0x05;
  Tick();  // the shadow copy takes the inputs
  sim.RunStopToStop();
  Tick();
  EXPECT_EQ(mem().simulationRunning, 0);
  // Taken after the stopping tick, so the test need not assume whether that tick still ran a pass.
  const uint8_t counted = mem().flagArea[90];
  mem().inputImage[0] = 0xFF;  // a click while stopped is undone by RUN
  Tick(5);
  EXPECT_EQ(mem().flagArea[90], counted);
  sim.RunStopToRun();
  EXPECT_EQ(mem().inputImage[0], 0x05);
  EXPECT_EQ(mem().simulationRunning, 1);
  EXPECT_EQ(host.choices, 1) << "RUN does not reload";
  Tick();
  EXPECT_EQ(mem().flagArea[90], counted + 1);
}

// The tick's shadow copy covers the shown bytes 0..LastRackSlot, the last one
// included, and nothing after it; what it took is what RUN restores.
TEST_F(SimulationTest, TheShadowCopyReachesLastRackSlotAndNoFurther) {
  Write("PROG.O01", "BE\n");
  sim.On();
  // A module in slot 4 extends the rack, and the last shown byte becomes 5.
  sim.StoreSlot(4, kDigitalIn8, 1);
  const int last = sim.Slots().lastRackSlot;
  ASSERT_EQ(last, 5);
  // Two bytes past the end are filled as well, to catch a copy that runs too far. The bases 0x10
  // and 0x20 tell inputs from outputs: byte 5 holds 0x15 and 0x25.
  for (int n = 0; n <= last + 2; ++n) {
    mem().inputImage[static_cast<size_t>(n)] = static_cast<uint8_t>(0x10 + n);
    mem().outputImage[static_cast<size_t>(n)] = static_cast<uint8_t>(0x20 + n);
  }
  Tick();
  for (int n = 0; n <= last + 2; ++n) {
    const bool shown = n <= last;
    const auto shadow = static_cast<size_t>(n + PlcMemory::kShadowOffset);
    EXPECT_EQ(mem().inputImage[shadow], shown ? 0x10 + n : 0) << "EB " << n;
    EXPECT_EQ(mem().outputImage[shadow], shown ? 0x20 + n : 0) << "AB " << n;
  }
  sim.RunStopToStop();
  Tick();
  // Changed while stopped, so only a restore from the shadow can bring 0x15 back.
  mem().inputImage[static_cast<size_t>(last)] = 0;
  sim.RunStopToRun();
  EXPECT_EQ(mem().inputImage[static_cast<size_t>(last)], 0x10 + last);
  // Byte 6 held 0x16 before the stop; after RUN it reads 0, as its shadow was never filled.
  EXPECT_EQ(mem().inputImage[static_cast<size_t>(last + 1)], 0);
}

TEST_F(SimulationTest, ClosingTheRackSwitchesOffAndTheNextOnStartsClean) {
  Write("PROG.O01", "L MB 5\nI 1\nT MB 5\n");
  sim.On();
  Tick(3);
  EXPECT_EQ(mem().flagArea[5], 3);
  // Closing the window amounts to Off: the blocks are freed and the memory cleared, so the next On
  // asks for a program again and counts from 0.
  sim.RackClosedByUser();
  EXPECT_EQ(mem().rackOpen, 0);
  EXPECT_EQ(mem().simulationRunning, 0);
  EXPECT_EQ(mem().loadRequired, 1);
  EXPECT_EQ(sim.Store(), nullptr);
  EXPECT_EQ(mem().flagArea[5], 0) << "Off clears even the retentive flags";
  EXPECT_FALSE(sim.Loaded());
  sim.On();
  EXPECT_EQ(host.choices, 2);
  Tick();
  EXPECT_EQ(mem().flagArea[5], 1);
}

// Each command's rule for asking which program: switch-on and the transfer ask
// unless an editor is open, opening blocks also not while the rack is open.
TEST_F(SimulationTest, TheProgramIsAskedForByEachCommandsRule) {
  Write("PROG.O01", "BE\n");
  struct Row {
    const char* name;
    ProgramAsk rule;
    bool editorOpen, rackOpen, asks;
  };
  const Row rows[] = {
      {"transfer, nothing open", ProgramAsk::UnlessEditorsOpen, false, false, true},
      {"transfer, rack open", ProgramAsk::UnlessEditorsOpen, false, true, true},
      {"transfer, editor open", ProgramAsk::UnlessEditorsOpen, true, false, false},
      {"open, nothing open", ProgramAsk::UnlessEditorsOrRackOpen, false, false, true},
      {"open, rack open", ProgramAsk::UnlessEditorsOrRackOpen, false, true, false},
      {"open, editor open", ProgramAsk::UnlessEditorsOrRackOpen, true, false, false},
  };
  for (const Row& row : rows) {
    // Puts the rack and the program back to the closed state, so a row does not inherit the one
    // before.
    sim.Off();
    host.editors.clear();
    if (row.rackOpen) sim.On();
    if (row.editorOpen) host.editors = {{"PROG.O01", "BE\r\n"}};
    // Reset after On, which asks for a program itself and would spoil the count.
    host.choices = 0;
    // True means there is a program to go on with, so it is also the answer when no question was
    // needed.
    EXPECT_TRUE(sim.AskForProgram(row.rule)) << row.name;
    EXPECT_EQ(host.choices, row.asks ? 1 : 0) << row.name;
  }
  host.chosen.clear();  // the dialog cancelled
  // With the rack closed and no editor the rule has to ask, and the cancelled dialog gives false.
  sim.Off();
  host.editors.clear();
  EXPECT_FALSE(sim.AskForProgram(ProgramAsk::UnlessEditorsOpen));
}

// File and editor hold the same block with different constants, 1 and 2, so MB 100 tells which was
// run.
TEST_F(SimulationTest, OpenEditorsAreSimulatedInsteadOfTheFiles) {
  Write("PROG.O01", "L KB 1\nT MB 100\n");
  sim.ChooseProgram(ProgramFromPath((dir / "PROG.O01").string()));
  host.editors.push_back({"PROG.O01", "L KB 2\r\nT MB 100\r\n"});
  sim.On();
  Tick();
  EXPECT_EQ(host.choices, 0) << "no file dialog while an editor is open";
  EXPECT_EQ(mem().flagArea[100], 2);
}

TEST_F(SimulationTest, RefusedWhileControllerStatusIsAcquired) {
  Write("PROG.O01", "BE\n");
  // A start check that returns a text blocks the start, and the text is shown to the user.
  sim.AddStartCheck([] { return std::string(text::kNoSimulationDuringAgStatus); });
  sim.On();
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].caption, "¡ A V I S O !");
  EXPECT_EQ(mem().simulationRunning, 0);
  EXPECT_EQ(host.racksOpened, 0);
}

// The default file is looked for beside the program, which has no configuration of its own here.
TEST_F(SimulationTest, DefaultConfigurationIsReadWhenTheProgramHasNone) {
  Write("PROG.O01", "BE\n");
  const char rec[] = {0, 0, 11, 0, 2, 0, 1, 0, 21, 0, 3, 0};
  std::ofstream(dir / "ZIZIZEZU.CFG", std::ios::binary).write(rec, sizeof rec);
  sim.On();
  EXPECT_EQ(sim.Slots().entries[0].kind, kDigitalInTrainer);
  EXPECT_EQ(sim.Slots().entries[1].kind, kDigitalOutTrainer);
  EXPECT_EQ(sim.Slots().lastRackSlot, 3);
}

TEST_F(SimulationTest, RunThatReloadsWithoutAMainBlockStaysOffAndRunsNoOldBlock) {
  // STOP before the first cycle has ended leaves LoadRequired 1, so RUN reloads
  // the program; OB 1 has gone meanwhile. The blocks of the first load are freed
  // by the reload and must not run.
  Write("PROG.O01", "L MB 100\nI 1\nT MB 100\n");
  sim.On();
  // No tick has run since On, so the first cycle has not ended and the load is still marked as
  // due.
  sim.RunStopToStop();
  Tick();
  ASSERT_EQ(mem().simulationRunning, 0);
  ASSERT_EQ(mem().loadRequired, 1);
  fs::remove(dir / "PROG.O01");
  Write("PROG.P02", "BE\n");
  sim.RunStopToRun();
  EXPECT_EQ(test::ErrorSummary(host), "ERROR");
  EXPECT_EQ(mem().currentBlock, nullptr);
  EXPECT_EQ(mem().simulationRunning, 0) << "the simulation stays off";
  // The ticks would raise MB 100 if a block of the first load were still reachable.
  Tick(3);
  EXPECT_EQ(mem().flagArea[100], 0);
}

TEST_F(SimulationTest, ErrorInsideACalledBlockDoesNotReturnIntoItsCallerAfterRun) {
  // The frame of OB 1 is left on the call stack by the error in PB 2; RUN must
  // start OB 1 from the top, not return into its tail.
  Write("PROG.O01", "SPA PB 2\nL MB 40\nI 1\nT MB 40\n");
  Write("PROG.P02", "L MB 41\nI 1\nT MB 41\nL MB 999\n");
  sim.On();
  // The first tick hits the error in PB 2 after MB 41 has been raised; the second takes the
  // simulation out of RUN.
  Tick(2);
  EXPECT_EQ(mem().simulationRunning, 0);
  EXPECT_EQ(mem().flagArea[41], 1);
  sim.RunStopToRun();
  Tick();
  // Starting from the top calls PB 2 again, which raises MB 41 to 2 and fails at the same place. A
  // return into the old frame would have raised MB 40 instead.
  EXPECT_EQ(mem().flagArea[40], 0) << "the tail of OB 1 never ran";
  EXPECT_EQ(mem().flagArea[41], 2);
}

}  // namespace
}  // namespace orvex
