#include "engine/scan_cycle.h"

#include <gtest/gtest.h>

#include "support/program.h"

namespace orvex {
namespace {

using test::MakeBlock;
using test::RecordingHost;

struct Runner {
  explicit Runner(ScanCycle::Start start) : scan(engine, start) { mem.ResetAll(); }
  PlcMemory mem;
  BlockStore store;
  RecordingHost host;
  PassContext engine{mem, &store};
  ScanCycle scan;
};

// OB 1 writes MW 0, then calls PB 2, which loops until the statement budget ends
// the pass inside it. The next cycle resumes in PB 2 (OB 1 does not run again), or
// restarts at OB 1's first line and leaves no frame on the call stack.
TEST(ScanCycle, APassStoppedInACalledBlockIsResumedOrRestarted) {
  struct Case {
    const char* name;
    ScanCycle::Start start;
    int16_t mw0AfterSecondCycle;
    size_t framesAfterSecondCycle;
  };
  const Case cases[] = {
      {"resume", ScanCycle::Start::Resume, 0, 1},
      {"restart", ScanCycle::Start::Restart, 1, 0},
  };
  for (const Case& c : cases) {
    Runner r(c.start);
    r.store.Register(MakeBlock('O', 1, "L KF 1\nT MW 0\nSPA PB 2"));
    r.store.Register(MakeBlock('P', 2, "M1: SPA = M1"));
    r.engine.statementBudget = 10;
    ASSERT_TRUE(r.scan.Run(r.host)) << c.name;
    EXPECT_EQ(test::ErrorSummary(r.host), "16 PB2:1") << c.name;
    EXPECT_EQ(r.mem.currentBlock, r.store.Find('P', 2)) << c.name;
    r.mem.flagArea[0] = r.mem.flagArea[1] = 0;
    ASSERT_TRUE(r.scan.Run(r.host)) << c.name;
    EXPECT_EQ(r.mem.flagArea[1], c.mw0AfterSecondCycle) << c.name;
    EXPECT_EQ(r.mem.callStack.size(), c.framesAfterSecondCycle) << c.name;
  }
}

// PB 1 is the main block only without an OB 1; without either the cycle leaves
// everything as it was, the timers too.
TEST(ScanCycle, ChoosesTheMainBlockOrDoesNothing) {
  Runner r(ScanCycle::Start::Resume);
  r.mem.timerListExists = true;
  TimerRecord timer;
  timer.number = 1;
  timer.kind = TimerKind::Pulse;
  timer.value = 5;
  timer.timeBase = 1;
  timer.running = 1;
  r.mem.timerList.Store(timer);
  r.store.Register(MakeBlock('P', 2, "L KF 2\nT MW 0"));
  EXPECT_FALSE(r.scan.Run(r.host));
  EXPECT_FALSE(r.mem.simulationRunning);
  EXPECT_EQ(r.mem.timerList.Find(1)->subTicks, 0);

  r.store.Register(MakeBlock('P', 1, "L KF 1\nT MW 0"));
  EXPECT_TRUE(r.scan.Run(r.host, ScanCycle::TimeBase::Hold));
  EXPECT_EQ(r.mem.flagArea[1], 1);
  EXPECT_EQ(r.mem.timerList.Find(1)->subTicks, 0) << "a held cycle advances no timer";

  r.store.Register(MakeBlock('O', 1, "L KF 3\nT MW 0"));
  EXPECT_TRUE(r.scan.Run(r.host));
  EXPECT_EQ(r.mem.flagArea[1], 3);
  EXPECT_EQ(r.mem.timerList.Find(1)->subTicks, 1);
}

}  // namespace
}  // namespace orvex
