#include "scene/scene_link.h"

namespace orvex {

SceneLink::SceneLink(Simulation& sim, Scene scene) : sim_(sim), scene_(std::move(scene)) {
  handle_ = sim_.AddTickObserver(TickPoint::BeforePass, [this](Simulation& s) { BeforePass(s); });
}

SceneLink::~SceneLink() { sim_.RemoveTickObserver(handle_); }

void SceneLink::BeforePass(Simulation& sim) {
  if (sim.StepMode()) return;
  const size_t before = scene_.Accidents().size();
  scene_.Step({sim.Memory(), &sim.Slots(), &sim.Rack()});
  // A scene that stops on an accident acts as the RUN/STOP switch does: this
  // pass still runs, the next tick stops and clears the outputs.
  if (scene_.StopOnAccident() && scene_.Accidents().size() > before) sim.Memory().errorStop = true;
}

}  // namespace orvex
