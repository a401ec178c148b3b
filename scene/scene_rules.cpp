// Each element kind's rule for one 50 ms step. Positions and levels are in
// percent, a lift's cabin in floors, a belt's boxes in metres, speeds as a share
// of full speed (-1 … 1).
#include <algorithm>
#include <cmath>

#include "scene/scene.h"

namespace orvex {

namespace {

constexpr double kDt = Scene::kStepMs / 1000.0;
// A position counts as at its end within this much, so that a travel that is no
// whole number of steps still reaches it.
constexpr double kEndBand = 1e-6;
// How far a door closed on an obstacle still stands open, in percent.
constexpr double kObstacleHeight = 25;
// How far past its end floor a lift cabin may run before it hits the pit or the
// shaft's top.
constexpr double kOvertravel = 0.25;

// The time the next car in a queue takes to drive up to the barrier after the
// one before has cleared it: its detector sees the gap between them.
constexpr double kCarGap = 1;

// Accident causes, one bit each per element.
constexpr uint32_t kBothWays = 1;
constexpr uint32_t kHit = 2;
constexpr uint32_t kDry = 4;
constexpr uint32_t kDoorOpen = 8;

constexpr const char* kTextBothWays = "mandado en los dos sentidos a la vez";

// Moves value toward target by at most rate·dt.
double Approach(double value, double target, double rate) {
  const double step = rate * kDt;
  if (value < target) return std::min(target, value + step);
  return std::max(target, value - step);
}

// A speed that follows its command with a ramp (seconds from 0 to full).
double Ramp(double velocity, double target, double ramp) {
  if (ramp <= 0) return target;
  return Approach(velocity, target, 1 / ramp);
}

// Whether a flickering reading drops out this step: one step in four on
// average, from the element's own xorshift state.
bool Flickers(uint32_t& noise) {
  noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
  return (noise & 3) == 0;
}

}  // namespace

void Scene::ReadOutputs(SceneElement& e, const PlcMemory& mem) {
  for (int k = 0; k < 2; ++k) {
    const Binding& b = e.out[static_cast<size_t>(k)];
    bool on = false;
    double share = 0;
    if (b.width == Binding::Bit) {
      on = TestBit(mem.outputImage[b.byte], b.bit);
      share = on ? 1 : 0;
    } else if (b.width == Binding::Word) {
      // As an analog output module reads its word: bits 15..4 with sign, 1024
      // full scale; a share of 0..1.
      const auto raw = static_cast<int16_t>(mem.OutputWord(b.byte));
      share = std::clamp((raw >> 4) / 1024.0, 0.0, 1.0);
      on = share > 0;
    }
    if (e.fault == Fault::BrokenWire) on = false, share = 0;
    e.command[k] = on;
    if (k == 0) e.drive = share;
  }
}

void Scene::MoveMachine(int index) {
  SceneElement& e = elements_[static_cast<size_t>(index)];
  const bool jammed = e.fault == Fault::Jammed;
  const bool a = e.command[0], b = e.command[1];
  switch (e.kind) {
    case ElementKind::Lamp:
    case ElementKind::Valve:
    case ElementKind::Pump:
      if (!jammed) e.value = e.drive;
      if (e.of >= 0) {
        // Two lamps that must never be lit together (red and green of one way).
        const SceneElement& other = elements_[static_cast<size_t>(e.of)];
        Cause(index, kHit, e.value > 0 && other.value > 0, "encendida a la vez que " + other.name);
      }
      break;
    case ElementKind::Motor:
    case ElementKind::Conveyor: {
      Cause(index, kBothWays, a && b, kTextBothWays);
      double target = a && !b ? e.drive : (b && !a ? -1.0 : 0.0);
      if (jammed) target = 0, e.velocity = 0;
      e.velocity = Ramp(e.velocity, target, e.ramp);
      if (e.kind == ElementKind::Motor) {
        e.value = e.velocity * 100;
        break;
      }
      const double move = e.velocity * e.speed * kDt;
      for (SceneBox& box : e.boxes) box.at += move;
      // A box leaves at the far end (delivered) or drops off the start.
      std::erase_if(e.boxes, [&](const SceneBox& box) { return box.at < 0; });
      const auto delivered = std::remove_if(e.boxes.begin(), e.boxes.end(),
                                            [&](const SceneBox& box) { return box.at >= e.length; });
      e.count += static_cast<int>(e.boxes.end() - delivered);
      e.boxes.erase(delivered, e.boxes.end());
      e.value = e.velocity * 100;
      break;
    }
    case ElementKind::Heater: {
      const double target = jammed ? e.low : e.low + (e.high - e.low) * e.drive;
      e.value += (target - e.value) * (1 - std::exp(-kDt / e.travel));
      break;
    }
    case ElementKind::Cylinder: {
      double target = e.value;
      if (e.out[1].Bound()) {
        if (a && !b) target = 100;
        if (b && !a) target = 0;
      } else {
        target = a ? 100 : 0;  // single-acting: the spring returns it
      }
      if (!jammed) e.value = Approach(e.value, target, 100 / e.travel);
      if (e.of >= 0) {
        // Two cylinders that share one space: together they cannot reach
        // further than it is long.
        const SceneElement& other = elements_[static_cast<size_t>(e.of)];
        const bool hit = e.value + other.value > 100 + kEndBand;
        if (hit) e.value = std::max(0.0, 100 - other.value);
        Cause(index, kHit, hit, "choca con el cilindro " + other.name);
      }
      break;
    }
    case ElementKind::Barrier:
      if (!jammed) e.value = Approach(e.value, a ? 100 : 0, 100 / e.travel);
      break;
    case ElementKind::Door: {
      Cause(index, kBothWays, a && b, kTextBothWays);
      const double before = e.value;
      if (!jammed && a != b) e.value = Approach(e.value, a ? 100 : 0, 100 / e.travel);
      // An obstacle in the doorway holds a closing door at its height.
      const bool above = e.operated && before >= kObstacleHeight - kEndBand;
      if (above) e.value = std::max(e.value, kObstacleHeight);
      Cause(index, kHit, above && b && !a && e.value <= kObstacleHeight + kEndBand,
            "la puerta se cierra sobre un obstáculo");
      break;
    }
    case ElementKind::Lift: {
      Cause(index, kBothWays, a && b, kTextBothWays);
      const bool moving = !jammed && a != b;
      if (moving) e.value += (a ? 1 : -1) * kDt / e.travel;
      const double top = e.floors - 1 + kOvertravel, bottom = -kOvertravel;
      const bool hit = moving && (e.value >= top || e.value <= bottom);
      e.value = std::clamp(e.value, bottom, top);
      Cause(index, kHit, hit, "la cabina choca con el final del hueco");
      if (e.of >= 0) {
        const SceneElement& door = elements_[static_cast<size_t>(e.of)];
        Cause(index, kDoorOpen, moving && door.value > kEndBand,
              "la cabina se mueve con la puerta abierta");
      }
      break;
    }
    default:
      break;
  }
}

void Scene::MoveFollower(int index) {
  SceneElement& e = elements_[static_cast<size_t>(index)];
  if (e.kind == ElementKind::Tank) {
    double change = 0;
    bool filling = false, pumpingDry = false;
    for (int i : e.inlets) {
      const SceneElement& in = elements_[static_cast<size_t>(i)];
      change += in.flow * in.value;
      filling = filling || in.value > 0;
    }
    for (int i : e.outlets) {
      const SceneElement& out = elements_[static_cast<size_t>(i)];
      change -= out.flow * out.value;
      pumpingDry = pumpingDry || (out.kind == ElementKind::Pump && out.value > 0);
    }
    e.value = std::clamp(e.value + change * kDt, 0.0, 100.0);
    Cause(index, kHit, filling && e.value >= 100 - kEndBand, "el depósito rebosa");
    Cause(index, kDry, pumpingDry && e.value <= kEndBand, "la bomba de vaciado trabaja en seco");
    return;
  }
  // A car lane: a car waits at its barrier until the arm is fully up, then
  // takes its pass time to clear it.
  const SceneElement& barrier = elements_[static_cast<size_t>(e.of)];
  const bool open = barrier.value >= 100 - kEndBand;
  if (e.passing >= 0) {
    Cause(index, kHit, !open, "un coche pasa con la barrera cerrada");
    e.passing -= kDt;
    if (e.passing <= kEndBand) {
      e.passing = -1;
      e.arriving = kCarGap;
      ++e.count;
    }
  } else if (e.arriving > 0) {
    e.arriving = std::max(0.0, e.arriving - kDt);
  } else {
    Cause(index, kHit, false, "");
    if (e.waiting > 0 && open) {
      --e.waiting;
      e.passing = e.travel;
    }
  }
  e.value = e.count;
}

void Scene::Sense(int index, SceneIo& io) {
  SceneElement& e = elements_[static_cast<size_t>(index)];
  bool raw = false;
  switch (e.kind) {
    case ElementKind::Button:
    case ElementKind::Selector:
    case ElementKind::EmergencyStop:
      raw = e.operated;
      break;
    case ElementKind::CarLane:
      raw = (e.waiting > 0 && e.arriving <= 0) || e.passing >= 0;
      break;
    case ElementKind::Switch: {
      const double x = elements_[static_cast<size_t>(e.of)].value;
      raw = e.compare == SceneElement::Compare::At      ? std::abs(x - e.at) <= e.tolerance + kEndBand
            : e.compare == SceneElement::Compare::Above ? x >= e.at - kEndBand
                                                        : x <= e.at + kEndBand;
      break;
    }
    case ElementKind::Photocell: {
      const SceneElement& seen = elements_[static_cast<size_t>(e.of)];
      if (seen.kind == ElementKind::Conveyor) {
        for (const SceneBox& b : seen.boxes)
          raw = raw || std::abs(b.at - e.at) <= seen.boxLength / 2;
      } else if (seen.kind == ElementKind::Door) {
        raw = seen.operated;
      } else {
        raw = (seen.waiting > 0 && seen.arriving <= 0) || seen.passing >= 0;
      }
      break;
    }
    case ElementKind::Transmitter: {
      const double x = elements_[static_cast<size_t>(e.of)].value;
      double share = std::clamp((x - e.low) / (e.high - e.low), 0.0, 1.0);
      if (e.fault == Fault::Stuck0) share = 0;
      if (e.fault == Fault::Stuck1) share = 1;
      if (e.fault == Fault::Flicker && Flickers(e.noise)) share = 0;
      e.value = share * 100;
      // Scaled as the analog input module of the word's slot scales its range:
      // 2048 units full scale, from 512 for a 4 … 20 mA module.
      const int slot = (e.in.byte - 64) / 8, channel = (e.in.byte - 64) % 8 / 2;
      const int kind = io.slots ? io.slots->entries[static_cast<size_t>(slot)].kind : 0;
      const int units = static_cast<int>(std::lround(share * 2048)) + (kind == kAnalogIn4To20mA ? 512 : 0);
      const auto word = static_cast<uint16_t>(units * 8);
      PlcMemory::SetWord(io.mem.inputImage, e.in.byte, word);
      e.count = static_cast<int16_t>(word);
      // The rack's scroll bar follows, so that the rack shows the same value
      // and writes the same word after the pass.
      if (io.rack && kind >= kAnalogIn50mV && kind <= kAnalogInPt100) {
        const int param = io.slots->entries[static_cast<size_t>(slot)].param;
        if (!io.rack->HasInputPanel(slot)) io.rack->CreateInputPanel(slot, kind, param);
        io.rack->SetScrollPosition(slot, channel, 4096 - units);
      }
      return;
    }
    default:
      return;
  }
  bool reading = raw != e.normallyClosed;
  switch (e.fault) {
    case Fault::Stuck0: reading = false; break;
    case Fault::Stuck1: reading = true; break;
    case Fault::Flicker:
      if (Flickers(e.noise)) reading = !reading;
      break;
    default: break;
  }
  e.reading = reading;
  if (e.kind != ElementKind::CarLane) e.value = reading ? 1 : 0;
  WriteBit(io.mem.inputImage[e.in.byte], e.in.bit, reading ? 1 : 0);
}

}  // namespace orvex
