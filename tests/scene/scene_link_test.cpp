#include "scene/scene_link.h"

#include <gtest/gtest.h>

#include "scene/scene_file.h"
#include "support/program.h"

namespace orvex {
namespace {

class EditorHost : public test::RecordingHost {
 public:
  explicit EditorHost(std::string program) : program_(std::move(program)) {}
  std::vector<EditorText> EditorTexts() override { return {{"PROG.O01", program_}}; }
  int EditorCount() override { return 1; }

 private:
  std::string program_;
};

Scene Make(const std::string& text) {
  SceneRead read = ParseScene(text, "test");
  EXPECT_TRUE(read.scene) << read.error.Message();
  return read.scene ? std::move(*read.scene) : Scene();
}

// The program sees a sensor one cycle after the actuator that moved it, and the
// plant stands still while the controller is stopped.
TEST(SceneLink, SensorsReachThePassAfterTheirActuators) {
  EditorHost host("U E 0.0\r\n= A 1.0\r\nU E 0.1\r\n= A 1.1\r\nBE\r\n");
  Simulation sim(host);
  SceneLink link(sim, Make(R"({"elements": [
      {"kind": "button", "name": "b", "input": "E 0.0"},
      {"kind": "barrier", "name": "arm", "open": "A 1.0", "travel": 0.05},
      {"kind": "limit_switch", "name": "up", "input": "E 0.1", "of": "arm", "at": 100}]})"));
  Scene& scene = link.Model();
  auto a = [&](int bit) { return (sim.Memory().outputImage[1] >> bit) & 1; };
  sim.On();
  scene.Press(scene.Find("b"));
  sim.EngineTick();  // the button reaches this pass: A 1.0
  EXPECT_EQ(a(0), 1);
  EXPECT_EQ(scene.ValueText(scene.Find("arm")), "0");
  sim.EngineTick();  // the arm moves on A 1.0 and its switch reaches this pass
  EXPECT_EQ(scene.ValueText(scene.Find("arm")), "100");
  EXPECT_EQ(a(1), 1);
  EXPECT_EQ(scene.TimeMs(), 100);
  sim.RunStopToStop();
  sim.EngineTick();
  sim.EngineTick();
  EXPECT_EQ(scene.TimeMs(), 100);
}

TEST(SceneLink, DetachingStopsTheSteps) {
  EditorHost host("BE\r\n");
  Simulation sim(host);
  sim.On();
  {
    SceneLink link(sim, Make(R"({"elements": []})"));
    sim.EngineTick();
    EXPECT_EQ(link.Model().TimeMs(), 50);
  }
  sim.EngineTick();  // no observer left behind to call
}

}  // namespace
}  // namespace orvex
