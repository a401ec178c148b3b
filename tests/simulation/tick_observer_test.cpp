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

TEST(TickObservers, PointsFollowTheTickWhateverTheOrderTheyWereAddedIn) {
  EditorHost host("L KB 1\r\nT MB 10\r\nBE\r\n");
  Simulation sim(host);
  std::string calls;
  sim.AddTickObserver(TickPoint::BeforePass, [&](Simulation& s) {
    // Before the pass: MB 10 still holds what the previous pass left.
    calls += "b" + std::to_string(s.Memory().flagArea[10]);
  });
  sim.AddTickObserver(TickPoint::AfterTick, [&](Simulation&) { calls += "t"; });
  sim.AddTickObserver(TickPoint::EndOfTick, [&](Simulation&) { calls += "e"; });
  sim.AddTickObserver(TickPoint::AfterPass, [&](Simulation& s) {
    // After the pass, before the shadow copies: the rack sees what changed.
    calls += "p" + std::to_string(s.Memory().flagArea[10]);
  });
  sim.AddTickObserver(TickPoint::BeforePass, [&](Simulation&) { calls += "B"; });
  sim.EngineTick();  // off: only the end of the tick
  sim.On();
  sim.EngineTick();
  sim.EngineTick();
  sim.RunStopToStop();
  sim.EngineTick();  // the stop is carried out: no pass, but the rack still refreshes
  sim.EngineTick();  // stopped
  EXPECT_EQ(calls, "et" "b0Bp1et" "b1Bp1et" "p1et" "et");
}

TEST(EventObservers, TheRackAndTheSwitchFollowOnAndOff) {
  EditorHost host("BE\r\n");
  Simulation sim(host);
  std::string calls;
  const std::pair<SimEvent, const char*> events[] = {
      {SimEvent::Switched, "s"}, {SimEvent::RackOpened, "o"}, {SimEvent::RackClosed, "c"}};
  for (const auto& [event, letter] : events)
    sim.AddEventObserver(event, [&calls, letter](Simulation&, int) { calls += letter; });
  sim.On();
  sim.Off();
  // A start check that refuses: its box, no rack, and the windows still redraw.
  const int check = sim.AddStartCheck([] { return std::string("ocupado"); });
  sim.On();
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "ocupado");
  sim.RemoveStartCheck(check);
  sim.On();
  EXPECT_EQ(calls, "os" "cs" "s" "os");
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
