/*
 * Steps small scenes against a bare PLC memory and checks the plant model: movement, sensors,
 * operator elements, accidents and faults. A Plant joins a parsed scene to its memory; a test sets
 * output bits, runs a number of steps, then reads input bits or the text of a value. Inputs change
 * only through a step, so a press or an output has to be followed by one before its effect can be
 * read. A step stands for 50 ms, which turns the times in the scenes into step counts: 1 s is 20
 * steps.
 */
#include "scene/scene.h"

#include <gtest/gtest.h>

#include "scene/scene_file.h"

namespace orvex {
namespace {

// A text that does not parse is recorded as a failure and gives an empty scene, so the caller
// never reads an absent optional.
Scene Make(const std::string& elements) {
  SceneRead read = ParseScene("{\"elements\": [" + elements + "]}", "test");
  EXPECT_TRUE(read.scene) << read.error.Message();
  return read.scene ? std::move(*read.scene) : Scene();
}

// A scene with the memory it steps against.
struct Plant {
  // The memory belongs to the plant, so bits set in one test or table row cannot leak into
  // another.
  explicit Plant(const std::string& elements) : scene(Make(elements)) {}
  void SetOutput(int byte, int bit, bool on) { WriteBit(mem.outputImage[static_cast<size_t>(byte)], bit, on); }
  bool Input(int byte, int bit) const { return (mem.inputImage[static_cast<size_t>(byte)] >> bit) & 1; }
  void Steps(int n) {
    // Only the memory is passed; the transmitter test calls Step itself because it also needs the
    // slots and the rack.
    for (int i = 0; i < n; ++i) scene.Step({mem});
  }
  std::string Value(const char* name) const { return scene.ValueText(scene.Find(name)); }
  int Index(const char* name) const { return scene.Find(name); }

  Scene scene;
  PlcMemory mem;
};

// --- Travel times, limit switches, speeds.

TEST(SceneRules, CylinderTravelsInItsTimeAndHitsItsLimitSwitch) {
  // A travel of 1 s is 20 steps, so each step moves the rod by 5 %.
  Plant p(R"({"kind": "cylinder", "name": "c", "extend": "A 1.0", "travel": 1},
             {"kind": "limit_switch", "name": "fuera", "input": "E 0.0", "of": "c", "at": 100},
             {"kind": "limit_switch", "name": "dentro", "input": "E 0.1", "of": "c", "at": 0})");
  // A step with no output set lets the switches write their bits; the rod rests at 0, so only
  // "dentro" closes.
  p.Steps(1);
  EXPECT_TRUE(p.Input(0, 1));
  p.SetOutput(1, 0, true);
  p.Steps(10);
  // 10 steps are 0.5 s, half the travel, and the rod is at neither switch.
  EXPECT_EQ(p.Value("c"), "50");
  EXPECT_FALSE(p.Input(0, 0));
  EXPECT_FALSE(p.Input(0, 1));
  p.Steps(10);
  EXPECT_EQ(p.Value("c"), "100");
  EXPECT_TRUE(p.Input(0, 0));
  // Single-acting: the spring takes it back when the output drops.
  p.SetOutput(1, 0, false);
  p.Steps(20);
  EXPECT_EQ(p.Value("c"), "0");
  EXPECT_TRUE(p.Input(0, 1));
}

TEST(SceneRules, MotorRampsUpAndDown) {
  // The ramp is the time from standstill to full speed, and the same rate holds on the way down: 5
  // steps take 25 % off, from 100 to 75.
  Plant p(R"({"kind": "motor", "name": "m", "forward": "A 0.0", "ramp": 1})");
  p.SetOutput(0, 0, true);
  p.Steps(10);
  EXPECT_EQ(p.Value("m"), "50");
  p.Steps(10);
  EXPECT_EQ(p.Value("m"), "100");
  p.SetOutput(0, 0, false);
  p.Steps(5);
  EXPECT_EQ(p.Value("m"), "75");
}

// The tank is half full, so each case expects the middle of its module's range. The word is the
// units times 8: 1024 * 8 = 8192 for half of 2048. The 4 to 20 mA module starts at 512 units, so
// half is 512 + 1024 = 1536 units and the word 12288.
TEST(SceneRules, TransmitterScalesAsItsAnalogModule) {
  const char* scene = R"({"kind": "tank", "name": "t", "level": 50},
                         {"kind": "transmitter", "name": "x", "input": "EW 64", "of": "t"})";
  struct Case {
    const char* name;
    int kind;
    uint16_t word;
    // The bar runs against the value: 1024 units put it at 3072. With no module in the slot there
    // is no bar to move, and -1 is expected.
    int position;  // of the rack's scroll bar, 4096 - units
  } cases[] = {
      {"no module: 2048 units full scale", kModuleNone, 8192, -1},
      {"±10 V: 5 V", kAnalogIn10V, 8192, 4096 - 1024},
      {"4 to 20 mA: 12 mA", kAnalogIn4To20mA, (512 + 1024) * 8, 4096 - 1536},
  };
  for (const Case& c : cases) {
    // A fresh plant, slot table and rack for each case keep the last module's word and bar out of
    // the next.
    Plant p(scene);
    SlotTable slots;
    RackModel rack;
    // The module goes in slot 0, the one whose bar has to follow EW 64.
    slots.entries[0] = {static_cast<int16_t>(c.kind), 1};
    p.scene.Step({p.mem, &slots, &rack});
    EXPECT_EQ(p.mem.InputWord(64), c.word) << c.name;
    EXPECT_EQ(rack.ScrollPosition(0, 0), c.position) << c.name;
  }
}

TEST(SceneRules, ConveyorCarriesBoxesPastItsPhotocellToItsEnd) {
  // At 1 m/s a step moves the box 0.05 m. A box of 0.2 m starts with its middle at 0.1 m, so it
  // covers the first 0.2 m of the belt.
  Plant p(R"({"kind": "conveyor", "name": "cinta", "forward": "A 0.0", "speed": 1, "length": 2, "box": 0.2},
             {"kind": "photocell", "name": "foto", "input": "E 0.0", "of": "cinta", "at": 1},
             {"kind": "counter", "name": "cajas", "of": "foto"})");
  p.scene.Press(p.Index("cinta"));
  p.scene.Press(p.Index("cinta"));  // the first box still covers the start: refused
  p.SetOutput(0, 0, true);
  p.Steps(16);  // 0.1 + 0.8 m: under the beam
  EXPECT_TRUE(p.Input(0, 0));
  // The position is that of the middle, 0.1 + 16 * 0.05 = 0.90 m; the front edge is then at 1.00
  // m, where the beam is. The text lists one box, which proves the second press added none.
  EXPECT_EQ(p.scene.StateText(p.Index("cinta")), "speed = 100 %, delivered = 0, box 1 at 0.90 m");
  // 22 steps add 1.1 m, which brings the box to the 2 m end.
  p.Steps(22);
  EXPECT_FALSE(p.Input(0, 0));
  EXPECT_EQ(p.Value("cajas"), "1");
  EXPECT_EQ(p.Value("cinta"), "1");  // delivered
}

// --- Operator elements.

TEST(SceneRules, PanelElementsWriteTheirContacts) {
  Plant p(R"({"kind": "button", "name": "no", "input": "E 0.0"},
             {"kind": "button", "name": "nc", "input": "E 0.1", "contact": "nc"},
             {"kind": "selector", "name": "sel", "input": "E 0.2"},
             {"kind": "emergency_stop", "name": "seta", "input": "E 0.3"})");
  // Steps once before reading, because contacts reach the memory only in a step. The digits stand
  // in the order no, nc, sel, seta.
  auto inputs = [&] {
    p.Steps(1);
    return std::to_string(p.Input(0, 0)) + std::to_string(p.Input(0, 1)) + std::to_string(p.Input(0, 2)) +
           std::to_string(p.Input(0, 3));
  };
  // At rest the nc button and the emergency stop read 1: their contacts are closed until operated.
  EXPECT_EQ(inputs(), "0101");
  for (const char* name : {"no", "nc", "sel", "seta"}) p.scene.Press(p.Index(name));
  EXPECT_EQ(inputs(), "1010");
  for (const char* name : {"no", "nc", "sel", "seta"}) p.scene.Release(p.Index(name));
  // The selector drops back to 0 on release, while the emergency stop needs a Toggle to close its
  // contact again.
  EXPECT_EQ(inputs(), "0100");  // the emergency stop stays latched
  p.scene.Toggle(p.Index("sel"));
  p.scene.Toggle(p.Index("seta"));  // twisted free
  EXPECT_EQ(inputs(), "0111");
  // An unknown name must be refused by Press, not used as an index.
  EXPECT_FALSE(p.scene.Press(p.Index("missing")));
}

// --- Accidents.

TEST(SceneAccidents, ReportedOnceWhileTheyLastWithTheirTime) {
  // Driving both directions at once is the accident, and it lasts as long as both outputs are set.
  Plant p(R"({"kind": "motor", "name": "m", "forward": "A 0.0", "reverse": "A 0.1"})");
  p.SetOutput(0, 0, true);
  p.SetOutput(0, 1, true);
  p.Steps(3);
  ASSERT_EQ(p.scene.Accidents().size(), 1u);
  // Stamped at the end of the first step, 50 ms, although three have run; the later two add no
  // entry.
  EXPECT_EQ(p.scene.Accidents()[0].timeMs, 50);
  EXPECT_EQ(p.scene.Accidents()[0].element, "m");
  EXPECT_EQ(p.scene.Accidents()[0].text, "mandado en los dos sentidos a la vez");
  EXPECT_TRUE(p.scene.Elements()[0].InAccident());
  EXPECT_EQ(p.Value("m"), "0");
  p.SetOutput(0, 1, false);
  // One step without the conflict ends the accident, which arms the report again; the earlier
  // entry stays in the list, so the next conflict makes two.
  p.Steps(1);
  EXPECT_FALSE(p.scene.Elements()[0].InAccident());
  p.SetOutput(0, 1, true);
  p.Steps(1);
  EXPECT_EQ(p.scene.Accidents().size(), 2u);
}

// Rows with an empty expectation are the near misses: one cylinder out of two, a valve where a
// pump would run dry, a car waiting at a closed barrier.
TEST(SceneAccidents, EachKindDetectsItsOwn) {
  struct Case {
    const char* name;
    const char* elements;
    std::vector<std::pair<int, int>> outputs;  // byte, bit set to 1
    const char* press;                         // an element pressed first, or ""
    int steps;
    const char* expected;  // "ELEMENT: TEXT" of the first accident, "" for none
  } cases[] = {
      {"cylinders collide",
       R"({"kind": "cylinder", "name": "a", "extend": "A 0.0", "collides_with": "b"},
          {"kind": "cylinder", "name": "b", "extend": "A 0.1"})",
       {{0, 0}, {0, 1}}, "", 20, "a: choca con el cilindro b"},
      {"cylinders that stay apart",
       R"({"kind": "cylinder", "name": "a", "extend": "A 0.0", "collides_with": "b"},
          {"kind": "cylinder", "name": "b", "extend": "A 0.1"})",
       {{0, 0}}, "", 40, ""},
      {"tank overflows",
       R"({"kind": "pump", "name": "p", "output": "A 0.0", "flow": 10}, {"kind": "tank", "name": "t", "inlets": ["p"], "level": 95})",
       {{0, 0}}, "", 20, "t: el depósito rebosa"},
      {"tank runs dry with its outlet pump on",
       R"({"kind": "pump", "name": "p", "output": "A 0.0", "flow": 10}, {"kind": "tank", "name": "t", "outlets": ["p"], "level": 5})",
       {{0, 0}}, "", 20, "t: la bomba de vaciado trabaja en seco"},
      {"tank emptied by a valve",
       R"({"kind": "valve", "name": "v", "output": "A 0.0", "flow": 10}, {"kind": "tank", "name": "t", "outlets": ["v"], "level": 5})",
       {{0, 0}}, "", 20, ""},
      {"door closes on an obstacle",
       R"({"kind": "door", "name": "d", "open": "A 0.0", "close": "A 0.1", "travel": 1, "position": 100})",
       {{0, 1}}, "d", 40, "d: la puerta se cierra sobre un obstáculo"},
      {"car under a closed barrier",
       R"({"kind": "barrier", "name": "b", "open": "A 0.0", "travel": 0.05},
          {"kind": "car_lane", "name": "c", "barrier": "b", "detector": "E 0.0"})",
       {}, "c", 5, ""},
      {"lift into the shaft's top",
       R"({"kind": "lift", "name": "l", "up": "A 0.0", "down": "A 0.1", "floors": 2, "floor_time": 1})",
       {{0, 0}}, "", 40, "l: la cabina choca con el final del hueco"},
      {"lift with its door open",
       R"({"kind": "door", "name": "d", "open": "A 0.2", "close": "A 0.3", "travel": 1},
          {"kind": "lift", "name": "l", "up": "A 0.0", "down": "A 0.1", "door": "d"})",
       {{0, 2}, {0, 0}}, "", 5, "l: la cabina se mueve con la puerta abierta"},
      {"lamps lit together",
       R"({"kind": "lamp", "name": "r", "output": "A 0.0", "conflicts_with": "v"}, {"kind": "lamp", "name": "v", "output": "A 0.1"})",
       {{0, 0}, {0, 1}}, "", 2, "r: encendida a la vez que v"},
  };
  for (const Case& c : cases) {
    Plant p(c.elements);
    // The press comes before the outputs and steps, so the obstacle or the car is already there
    // when things begin to move.
    if (*c.press) p.scene.Press(p.Index(c.press));
    for (const auto& [byte, bit] : c.outputs) p.SetOutput(byte, bit, true);
    p.Steps(c.steps);
    const auto& list = p.scene.Accidents();
    // Only the first accident is compared; later ones in the same run are not looked at.
    const std::string first = list.empty() ? "" : list[0].element + ": " + list[0].text;
    EXPECT_EQ(first, c.expected) << c.name;
  }
}

// The car goes in under an open arm and the arm then leaves its open position. With a travel of
// 0.5 s one step lowers it by a tenth, and that must already be reported.
TEST(SceneAccidents, BarrierDroppingOnAPassingCar) {
  Plant p(R"({"kind": "barrier", "name": "b", "open": "A 0.0", "travel": 0.5},
             {"kind": "car_lane", "name": "c", "barrier": "b", "detector": "E 0.0", "pass_time": 2})");
  p.scene.Press(p.Index("c"));
  p.SetOutput(0, 0, true);
  p.Steps(15);  // the arm is up after 10 steps; the car is under it
  EXPECT_TRUE(p.Input(0, 0));
  EXPECT_TRUE(p.scene.Accidents().empty());
  p.SetOutput(0, 0, false);
  p.Steps(1);
  ASSERT_EQ(p.scene.Accidents().size(), 1u);
  EXPECT_EQ(p.scene.Accidents()[0].text, "un coche pasa con la barrera cerrada");
}

// --- Faults.

TEST(SceneFaults, SensorsAndActuatorsBreakAsTaught) {
  Plant p(R"({"kind": "button", "name": "b", "input": "E 0.0"},
             {"kind": "lamp", "name": "l", "output": "A 0.0"},
             {"kind": "cylinder", "name": "c", "extend": "A 0.1"})");
  p.SetOutput(0, 0, true);
  p.SetOutput(0, 1, true);
  // SetFault returns whether the element can have that fault. Each fault here works against the
  // state the scene asks for: an unpressed button reads 1, a lit lamp stays dark, a driven
  // cylinder stays in.
  ASSERT_TRUE(p.scene.SetFault(p.Index("b"), Fault::Stuck1));
  ASSERT_TRUE(p.scene.SetFault(p.Index("l"), Fault::BrokenWire));
  ASSERT_TRUE(p.scene.SetFault(p.Index("c"), Fault::Jammed));
  p.Steps(10);
  EXPECT_TRUE(p.Input(0, 0));
  EXPECT_EQ(p.Value("l"), "0");
  EXPECT_EQ(p.Value("c"), "0");
  EXPECT_EQ(p.scene.StateText(p.Index("c")), "extended = 0 %, fault jam");
  // A fault needs something of its sort to break.
  EXPECT_FALSE(p.scene.SetFault(p.Index("l"), Fault::Stuck0));
  EXPECT_FALSE(p.scene.SetFault(p.Index("b"), Fault::Jammed));
  // Repaired, everything works again.
  for (const char* name : {"b", "l", "c"}) p.scene.SetFault(p.Index(name), Fault::None);
  // The outputs were left on, so the lamp lights and the rod goes out without a new command.
  p.Steps(20);
  EXPECT_FALSE(p.Input(0, 0));
  EXPECT_EQ(p.Value("l"), "1");
  EXPECT_EQ(p.Value("c"), "100");
}

// The dropouts must come from the steps themselves, not from a clock or a shared random source, or
// two runs would differ.
TEST(SceneFaults, FlickerDropsOutNowAndThenTheSameWayEveryRun) {
  auto run = [] {
    // Built anew in each run, so both start from the same state.
    Plant p(R"({"kind": "selector", "name": "s", "input": "E 0.0"})");
    p.scene.Press(0);
    p.scene.SetFault(0, Fault::Flicker);
    std::string seen;
    for (int i = 0; i < 40; ++i) {
      p.Steps(1);
      seen += p.Input(0, 0) ? '1' : '0';
    }
    return seen;
  };
  const std::string first = run();
  EXPECT_EQ(first, run());
  const auto drops = std::count(first.begin(), first.end(), '0');
  // Out of 40 readings 3 to 19 may be 0: enough to be noticed, yet under half, so the contact is
  // still mostly closed.
  EXPECT_GT(drops, 2);
  EXPECT_LT(drops, 20);
}

}  // namespace
}  // namespace orvex
