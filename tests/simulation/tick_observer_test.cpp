#include <gtest/gtest.h>

#include "simulation/simulation.h"
#include "support/program.h"

namespace orvex {
namespace {

// A host whose one editor holds the program, so that On needs no files.
class EditorHost : public test::RecordingHost {
 public:
  explicit EditorHost(std::string program) : program_(std::move(program)) {}
  std::vector<EditorText> EditorTexts() override { return {{"PROG.O01", program_}}; }
  int EditorCount() override { return 1; }

 private:
  std::string program_;
};

TEST(TickObservers, CalledInOrderBeforeThePassOnlyWhileRunningAndAtEveryTickEnd) {
  EditorHost host("L KB 1\r\nT MB 10\r\nBE\r\n");
  Simulation sim(host);
  std::string calls;
  sim.AddTickObserver(TickPoint::BeforePass, [&](Simulation& s) {
    // Before the pass: MB 10 still holds what the previous pass left.
    calls += "b" + std::to_string(s.Memory().flagArea[10]);
  });
  sim.AddTickObserver(TickPoint::EndOfTick, [&](Simulation&) { calls += "e"; });
  sim.AddTickObserver(TickPoint::BeforePass, [&](Simulation&) { calls += "B"; });
  sim.EngineTick();  // off: only the end of the tick
  sim.On();
  sim.EngineTick();
  sim.EngineTick();
  sim.RunStopToStop();
  sim.EngineTick();  // the stop is carried out: no pass, no BeforePass
  EXPECT_EQ(calls, "e" "b0Be" "b1Be" "e");
}

TEST(TickObservers, RemovedDuringATickAreNotCalledAgain) {
  EditorHost host("BE\r\n");
  Simulation sim(host);
  sim.On();
  std::string calls;
  int second = 0;
  const int first = sim.AddTickObserver(TickPoint::EndOfTick, [&](Simulation& s) {
    calls += "1";
    s.RemoveTickObserver(first);
    s.RemoveTickObserver(second);
    s.AddTickObserver(TickPoint::EndOfTick, [&](Simulation&) { calls += "3"; });
  });
  second = sim.AddTickObserver(TickPoint::EndOfTick, [&](Simulation&) { calls += "2"; });
  sim.EngineTick();
  sim.EngineTick();
  EXPECT_EQ(calls, "13");
}

}  // namespace
}  // namespace orvex
