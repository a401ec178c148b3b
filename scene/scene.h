// A process scene: the plant a student's program controls. Its elements are
// bound to operands: actuators read outputs (A n.n, AW n), sensors and the
// operator's panel write inputs (E n.n, EW n), and moving objects (boxes, cars,
// liquid) answer what the actuators do.
//
// The scene steps in controller time, 50 ms per engine tick, and only while the
// controller runs (scene/scene_link.h): one step reads the outputs of the last
// pass, moves the plant by 50 ms, notes the accidents and writes the sensors into
// the input image, so that the program sees its sensors one cycle after its
// actuators, as on a real plant. Every rule is deterministic: the same program
// and the same operator actions give the same run.
//
// The model is what a window draws: every element's state is readable, the
// operator's actions and a teacher's faults are calls, and the accidents are a
// list with their controller time.
//
//   scene.h           the element kinds, their state and the scene's API
//   scene.cpp         operator actions, faults, texts, the step's phases
//   scene_rules.cpp   each kind's rule for one step
//   scene_file.h      the scene file (JSON) and its checks
//   scene_link.h      the scene on the simulation's tick
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "memory/plc_memory.h"
#include "rack/rack_model.h"
#include "rack/slot_table.h"

namespace orvex {

// The element kinds. The comment gives the file's kind word; scene_file.cpp
// lists the fields of each.
enum class ElementKind : uint8_t {
  // The operator's panel: write an input.
  Button,         // "button": pressed while held; contact "no" or "nc"
  Selector,       // "selector", "key_switch": stays where it was turned
  EmergencyStop,  // "emergency_stop": a press latches, a toggle (twist) releases
  // Actuators: read outputs.
  Lamp,      // "lamp", "pilot_lamp": lit while its output is 1
  Motor,     // "motor": forward and optional reverse output, optional ramp
  Valve,     // "valve": open while its output is 1, a flow into or out of a tank
  Pump,      // "pump": as a valve; an outlet pump must not run dry
  Heater,    // "heater": its temperature follows its output with a time constant
  Cylinder,  // "cylinder": extend and optional retract output, travel time
  Barrier,   // "barrier": an arm that opens while its output is 1
  Door,      // "door": open and close outputs, travel time, an obstacle
  Lift,      // "lift": a cabin driven up and down between floors
  Conveyor,  // "conveyor": a belt with its motor, carrying boxes
  // Moving objects that follow other elements.
  Tank,     // "tank": a level filled and emptied by pumps and valves
  CarLane,  // "car_lane": cars that queue at a barrier, with their detector
  // Sensors: write an input from another element's state.
  Switch,       // "limit_switch", "level_switch", "floor_sensor", "proximity_switch"
  Photocell,    // "photocell", "light_barrier": a beam across a belt or a doorway
  Transmitter,  // "transmitter": an element's value into an analog input word
  Counter,      // "counter": counts the rising edges of another element
};

// What a teacher breaks for a diagnosis exercise.
enum class Fault : uint8_t {
  None,
  Stuck0,      // a sensor or a panel element reads 0 whatever happens
  Stuck1,      // reads 1
  Flicker,     // its reading drops out now and then
  Jammed,      // an actuator does not move
  BrokenWire,  // an actuator's output wire is broken: it sees 0
};

// An operand of the process image that an element reads or writes.
struct Binding {
  enum Width : uint8_t { None, Bit, Word };
  Width width = None;
  uint8_t byte = 0;
  uint8_t bit = 0;
  bool Bound() const { return width != None; }
};

// A box on a conveyor: its number in order of arrival and where its middle is.
struct SceneBox {
  int number = 0;
  double at = 0;  // metres from the belt's start
};

struct SceneElement {
  ElementKind kind{};
  std::string name;
  std::string label;  // the teacher's description, for the window

  // Bindings: outputs read (out[0] forward/open/extend/up, out[1] reverse/close/
  // retract/down) and the input written.
  std::array<Binding, 2> out{};
  Binding in{};
  bool normallyClosed = false;  // the contact opens when operated
  // Other elements this one follows: the watched element of a sensor, the
  // barrier of a car lane, the door of a lift, the other cylinder.
  int of = -1;
  std::vector<int> inlets, outlets;  // a tank's pumps and valves

  // Rule parameters (their meaning per kind is in scene_file.cpp).
  double travel = 1;        // s from one end to the other; per floor for a lift
  double ramp = 0;          // s from standstill to full speed
  double flow = 5;          // % of a tank per s
  double speed = 0.5;       // m/s of a belt
  double length = 3;        // m of a belt
  double boxLength = 0.3;   // m of a box
  double at = 0;            // a sensor's point
  double tolerance = 0.05;  // a switch's band around its point
  enum class Compare : uint8_t { At, Above, Below } compare = Compare::At;
  double low = 0, high = 100;  // a transmitter's span; a heater's ambient and maximum
  int floors = 3;

  // State.
  bool command[2] = {false, false};  // the outputs as the element saw them
  double drive = 0;  // out[0] as 0..1: 1 for a bit that is on, an AW word's share of full scale
  bool operated = false;  // a panel element pressed or turned; a door's obstacle
  double value = 0;       // the element's quantity (ValueUnit)
  double velocity = 0;    // a motor's or a belt's speed, -1..1
  bool reading = false;   // what a sensor or panel element writes
  int count = 0;          // boxes delivered, cars passed, edges counted; a transmitter's word
  int waiting = 0;        // cars queued at a barrier
  double passing = -1;    // s left for the car under the barrier; -1 none
  double arriving = 0;    // s until the next queued car is at the barrier
  int nextBox = 1;
  std::vector<SceneBox> boxes;
  bool lastSeen = false;  // a counter's last reading
  Fault fault = Fault::None;
  uint32_t noise = 0;         // the flicker's pseudo-random state
  uint32_t activeAccidents = 0;  // the causes now present, one bit each

  bool InAccident() const { return activeAccidents != 0; }
};

// Whether an element reads outputs, writes an input, or takes the operator's
// press, release and toggle.
bool ReadsOutputs(ElementKind kind);
bool WritesInput(ElementKind kind);
bool TakesOperator(ElementKind kind);
// The unit of an element's value: "%", "°C", "" (a count, a floor, 0 or 1).
std::string_view ValueUnit(ElementKind kind);

struct SceneAccident {
  int64_t timeMs = 0;  // controller time since the scene was attached
  std::string element;
  std::string text;
};

// What a step needs besides the memory: the rack, whose analog modules scale
// the transmitters and whose scroll bars follow them (both may be absent).
struct SceneIo {
  PlcMemory& mem;
  const SlotTable* slots = nullptr;
  RackModel* rack = nullptr;
};

class Scene {
 public:
  static constexpr int kStepMs = 50;

  // scene_file.h builds a scene; the elements are checked there.
  Scene(std::string title, std::vector<SceneElement> elements, bool stopOnAccident);
  Scene() = default;

  const std::string& Title() const { return title_; }
  bool StopOnAccident() const { return stopOnAccident_; }
  const std::vector<SceneElement>& Elements() const { return elements_; }
  // The element's index, -1 when none has that name.
  int Find(std::string_view name) const;

  // The operator's actions on a panel element, a conveyor (a new box at its
  // start), a car lane (a car arrives) or a door (an obstacle in the doorway, or
  // taken away); false for an element that takes none.
  bool Press(int element);
  bool Release(int element);
  bool Toggle(int element);
  // A teacher's fault; false when the element has nothing of that sort to break
  // (a stuck or flickering sensor needs an input, a jam or a broken wire an
  // output). Fault::None repairs it.
  bool SetFault(int element, Fault fault);

  // One 50 ms step of controller time: outputs of the last pass → the plant
  // moves → accidents → sensors into the input image.
  void Step(SceneIo io);
  // Writes the sensors and the panel into the input image without moving the
  // plant: what the program sees before the first step.
  void WriteInputs(SceneIo io);

  int64_t TimeMs() const { return timeMs_; }
  const std::vector<SceneAccident>& Accidents() const { return accidents_; }

  // The element's value as one word ("73.5", "1", "-100"), as `expect` compares
  // it, and its state as a line ("level = 73.5 %", "box 2 at 1.40 m").
  std::string ValueText(int element) const;
  std::string StateText(int element) const;
  // The value as a timing diagram records it: a bit for the panel, lamps and
  // switching sensors, else a whole number (percent, °C, a count, a
  // transmitter's word; a lift's cabin in hundredths of a floor).
  bool ValueIsBit(int element) const;
  int16_t WholeValue(int element) const;

 private:
  // The element an operator's action or a fault names; null out of range.
  SceneElement* At(int index);
  // scene_rules.cpp
  void ReadOutputs(SceneElement& e, const PlcMemory& mem);
  void MoveMachine(int index);
  void MoveFollower(int index);
  void Sense(int index, SceneIo& io);
  void Cause(int index, uint32_t cause, bool present, std::string_view text);

  std::string title_;
  std::vector<SceneElement> elements_;
  bool stopOnAccident_ = false;
  // The elements of each phase of a step, in file order: the actuators read
  // the outputs and move, then the followers, the sensors and the counters.
  std::vector<int> actuators_, followers_, sensors_, counters_;
  int64_t timeMs_ = 0;
  std::vector<SceneAccident> accidents_;
};

}  // namespace orvex
