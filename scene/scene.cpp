/*
 * Runs a process scene in phases over index lists that the constructor fills once by element kind.
 * Step advances the clock, lets the actuators read the outputs, moves them and then the followers,
 * and ends in WriteInputs, which updates the sensors and last the counters that watch other
 * elements. Press, Release, Toggle and SetFault change one element's fields between steps, and
 * Cause keeps the accident list. The text and value functions read the same state without changing
 * it; they need a valid index, while the operator calls answer false to a wrong one.
 */
#include "scene/scene.h"

#include <algorithm>
#include <cmath>

#include "numbers/number_text.h"

namespace orvex {

// Relies on the order of ElementKind, as do the two tests below: a new kind must be placed inside
// the right group of the enum, or these ranges sort it wrongly.
bool ReadsOutputs(ElementKind k) {
  return k >= ElementKind::Lamp && k <= ElementKind::Conveyor;
}

bool WritesInput(ElementKind k) {
  // A car lane is named separately because it lies outside both ranges yet writes its detector.
  // Counter follows Transmitter and is left out: it has no input to write.
  return k <= ElementKind::EmergencyStop || k == ElementKind::CarLane ||
         (k >= ElementKind::Switch && k <= ElementKind::Transmitter);
}

bool TakesOperator(ElementKind k) {
  return k <= ElementKind::EmergencyStop || k == ElementKind::Conveyor ||
         k == ElementKind::CarLane || k == ElementKind::Door;
}

std::string_view ValueUnit(ElementKind k) {
  switch (k) {
    case ElementKind::Motor:
    case ElementKind::Cylinder:
    case ElementKind::Barrier:
    case ElementKind::Door:
    case ElementKind::Tank:
      return "%";
    case ElementKind::Heater:
      return "°C";
    // A conveyor belongs here although it has a speed, because its value text is the number of
    // boxes delivered.
    default:
      return "";
  }
}

Scene::Scene(std::string title, std::vector<SceneElement> elements, bool stopOnAccident)
    : title_(std::move(title)), elements_(std::move(elements)), stopOnAccident_(stopOnAccident) {
  // The lists hold indices, not pointers, so they stay right when a Scene is copied or moved.
  for (int i = 0; i < static_cast<int>(elements_.size()); ++i) {
    SceneElement& e = elements_[static_cast<size_t>(i)];
    // Derives the seed from the position alone, so the same scene flickers alike in each run. The
    // product wraps at 32 bits and the final | 1 keeps it from being zero: element 1 gets
    // 1013904226 | 1 = 1013904227.
    e.noise = 2654435761u * static_cast<uint32_t>(i + 1) | 1u;
    if (ReadsOutputs(e.kind)) actuators_.push_back(i);
    switch (e.kind) {
      case ElementKind::Tank:
      case ElementKind::CarLane:
        followers_.push_back(i);
        break;
      case ElementKind::Counter:
        counters_.push_back(i);
        break;
      default:
        break;
    }
    // Outside the switch because a car lane belongs to two phases: it moves as a follower and
    // writes as a sensor.
    if (WritesInput(e.kind)) sensors_.push_back(i);
    // A heater starts at its ambient temperature instead of at 0.
    if (e.kind == ElementKind::Heater) e.value = e.low;
  }
}

int Scene::Find(std::string_view name) const {
  for (size_t i = 0; i < elements_.size(); ++i)
    if (elements_[i].name == name) return static_cast<int>(i);
  return -1;
}

SceneElement* Scene::At(int index) {
  if (index < 0 || index >= static_cast<int>(elements_.size())) return nullptr;
  return &elements_[static_cast<size_t>(index)];
}

bool Scene::Press(int index) {
  SceneElement* element = At(index);
  if (!element) return false;
  SceneElement& e = *element;
  switch (e.kind) {
    case ElementKind::Button:
    case ElementKind::Selector:
    case ElementKind::EmergencyStop:
    case ElementKind::Door:
      e.operated = true;
      return true;
    case ElementKind::Conveyor:
      // A new box stands at the start, unless the last one still covers it.
      for (const SceneBox& b : e.boxes)
        if (b.at < e.boxLength * 1.5) return true;
      // The new box covers 0 to boxLength, so an older one must have its middle at 1.5 lengths or
      // beyond. With 0.3 m the new middle is 0.15 and the limit 0.45. A refused box still answers
      // true, and uses up no number.
      e.boxes.push_back({e.nextBox++, e.boxLength / 2});
      return true;
    case ElementKind::CarLane:
      ++e.waiting;
      return true;
    default:
      return false;
  }
}

bool Scene::Release(int index) {
  SceneElement* element = At(index);
  if (!element) return false;
  SceneElement& e = *element;
  switch (e.kind) {
    case ElementKind::Button:
    case ElementKind::Selector:
    case ElementKind::Door:
      e.operated = false;
      return true;
    case ElementKind::EmergencyStop:  // stays latched until it is twisted free
    case ElementKind::Conveyor:
    case ElementKind::CarLane:
      return true;
    default:
      return false;
  }
}

bool Scene::Toggle(int index) {
  SceneElement* element = At(index);
  if (!element) return false;
  SceneElement& e = *element;
  switch (e.kind) {
    case ElementKind::Button:
    case ElementKind::Selector:
    case ElementKind::EmergencyStop:
    case ElementKind::Door:
      e.operated = !e.operated;
      return true;
    case ElementKind::Conveyor:
    case ElementKind::CarLane:
      // These have no on and off state, so each toggle adds another box or car, as a press does.
      return Press(index);
    default:
      return false;
  }
}

// An element holds one fault at a time, and a new one replaces the old. Tanks and counters neither
// read outputs nor write inputs, so they accept only Fault::None.
bool Scene::SetFault(int index, Fault fault) {
  SceneElement* element = At(index);
  if (!element) return false;
  SceneElement& e = *element;
  switch (fault) {
    case Fault::None:
      break;
    case Fault::Stuck0:
    case Fault::Stuck1:
    case Fault::Flicker:
      if (!WritesInput(e.kind)) return false;
      break;
    case Fault::Jammed:
    case Fault::BrokenWire:
      if (!ReadsOutputs(e.kind)) return false;
      break;
  }
  e.fault = fault;
  return true;
}

void Scene::Step(SceneIo io) {
  // The clock moves first, so an accident noted in the first step carries 50 ms, not 0.
  timeMs_ += kStepMs;
  // Every actuator sees the outputs before any of them moves.
  for (int i : actuators_) ReadOutputs(elements_[static_cast<size_t>(i)], io.mem);
  for (int i : actuators_) MoveMachine(i);
  // Followers come after all machines, so a tank or car lane works with positions and flows of
  // this step.
  for (int i : followers_) MoveFollower(i);
  WriteInputs(io);
}

void Scene::WriteInputs(SceneIo io) {
  for (int i : sensors_) Sense(i, io);
  // Counters run after all sensors so that they see the readings just made.
  for (int i : counters_) {
    SceneElement& c = elements_[static_cast<size_t>(i)];
    // The index is used unchecked, so a counter must have been given a watched element; the
    // default of -1 would reach outside the vector.
    const SceneElement& seen = elements_[static_cast<size_t>(c.of)];
    const bool now = WritesInput(seen.kind) ? seen.reading : seen.value > 0.5;
    // Counts rising edges only: the readings 0, 1, 1, 0, 1 give 2. A signal that is already on at
    // the first call counts as one, because lastSeen starts false.
    if (now && !c.lastSeen) ++c.count;
    c.lastSeen = now;
    c.value = c.count;
  }
}

// The cause is a bit mask, so several causes can be active on one element independently. An
// accident is listed only when its bit goes from clear to set: a cause present for three steps
// gives one entry, and another only after it has been absent. The caller must therefore also
// report present = false, or the bit stays set.
void Scene::Cause(int index, uint32_t cause, bool present, std::string_view text) {
  SceneElement& e = elements_[static_cast<size_t>(index)];
  const bool was = (e.activeAccidents & cause) != 0;
  if (present && !was) accidents_.push_back({timeMs_, e.name, std::string(text)});
  if (present)
    e.activeAccidents |= cause;
  else
    e.activeAccidents &= ~cause;
}

std::string Scene::ValueText(int index) const {
  const SceneElement& e = elements_[static_cast<size_t>(index)];
  switch (e.kind) {
    case ElementKind::Lift:
      return ShortNumberText(e.value, 2);
    case ElementKind::Conveyor:
    case ElementKind::CarLane:
    case ElementKind::Counter:
    case ElementKind::Transmitter:
      return std::to_string(e.count);
    default:
      // Car lanes and transmitters write inputs too, but were caught above, so that they show
      // their count or word instead of a bit.
      if (WritesInput(e.kind)) return e.reading ? "1" : "0";
      return ShortNumberText(e.value, 1);
  }
}

bool Scene::ValueIsBit(int index) const {
  switch (elements_[static_cast<size_t>(index)].kind) {
    case ElementKind::Button:
    case ElementKind::Selector:
    case ElementKind::EmergencyStop:
    case ElementKind::Lamp:
    case ElementKind::Switch:
    case ElementKind::Photocell:
      return true;
    case ElementKind::Valve:
    case ElementKind::Pump:
      // Bound to a word, a valve or pump can stand part-way open, which a single bit could not
      // record.
      return elements_[static_cast<size_t>(index)].out[0].width == Binding::Bit;
    default:
      return false;
  }
}

int16_t Scene::WholeValue(int index) const {
  const SceneElement& e = elements_[static_cast<size_t>(index)];
  if (WritesInput(e.kind) && e.kind != ElementKind::Transmitter && e.kind != ElementKind::CarLane)
    return e.reading ? 1 : 0;
  double v = e.value;
  switch (e.kind) {
    // Keeps the position between floors in a whole number: 1.25 becomes 125.
    case ElementKind::Lift: v = e.value * 100; break;
    case ElementKind::Conveyor:
    case ElementKind::CarLane:
    case ElementKind::Counter:
    case ElementKind::Transmitter:
      v = e.count;
      break;
    default: break;
  }
  // Rounds halves away from zero (73.5 gives 74) and clamps before the cast, so a count of 40000
  // is recorded as 32767 instead of wrapping to a negative number.
  return static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

std::string Scene::StateText(int index) const {
  const SceneElement& e = elements_[static_cast<size_t>(index)];
  const std::string value = ValueText(index);
  std::string text;
  switch (e.kind) {
    case ElementKind::Button:
    case ElementKind::Selector:
    case ElementKind::EmergencyStop:
      text = std::string(e.operated ? "operated" : "released") + ", input = " + value;
      break;
    case ElementKind::Lamp:
      text = e.value > 0.5 ? "lit" : "dark";
      break;
    case ElementKind::Valve:
    case ElementKind::Pump:
      text = e.value > 0.5 ? "on" : "off";
      break;
    case ElementKind::Motor:
      text = "speed = " + value + " %";
      break;
    case ElementKind::Heater:
      text = "temperature = " + value + " °C";
      break;
    case ElementKind::Cylinder:
    case ElementKind::Barrier:
    case ElementKind::Door:
      text = (e.kind == ElementKind::Cylinder ? "extended = " : "open = ") + value + " %";
      if (e.kind == ElementKind::Door && e.operated) text += ", obstacle";
      break;
    case ElementKind::Lift:
      text = "floor = " + value;
      break;
    case ElementKind::Conveyor:
      // The value text of a belt is its delivered count, so the speed comes from velocity: -0.5 is
      // shown as -50 %.
      text = "speed = " + ShortNumberText(e.velocity * 100, 1) + " %, delivered = " + value;
      for (const SceneBox& b : e.boxes)
        text += ", box " + std::to_string(b.number) + " at " + FixedNumberText(b.at, 2) + " m";
      break;
    case ElementKind::Tank:
      text = "level = " + value + " %";
      break;
    case ElementKind::CarLane:
      // Exactly 0 seconds left still reads as passing; only a negative value means that no car is
      // under the barrier.
      text = "passed = " + value + ", waiting = " + std::to_string(e.waiting) +
             (e.passing >= 0 ? ", passing" : "");
      break;
    case ElementKind::Switch:
    case ElementKind::Photocell:
      text = "input = " + value;
      break;
    case ElementKind::Transmitter:
      text = "word = " + value;
      break;
    case ElementKind::Counter:
      text = "count = " + value;
      break;
  }
  // Fault and accident are appended for any kind, in this order, so a jammed motor's line can end
  // in ", fault jam, accident".
  switch (e.fault) {
    case Fault::None: break;
    case Fault::Stuck0: text += ", fault stuck 0"; break;
    case Fault::Stuck1: text += ", fault stuck 1"; break;
    case Fault::Flicker: text += ", fault flicker"; break;
    case Fault::Jammed: text += ", fault jam"; break;
    case Fault::BrokenWire: text += ", fault off"; break;
  }
  if (e.InAccident()) text += ", accident";
  return text;
}

}  // namespace orvex
