// A scene attached to the simulation: it steps before every pass of the scan
// cycle while the controller runs (TickPoint::BeforePass), so that the outputs
// of one pass move the plant and the plant's sensors reach the next pass. While
// the controller is in STOP, off or halted in step mode the plant stands still.
#pragma once

#include "simulation/simulation.h"
#include "scene/scene.h"

namespace orvex {

class SceneLink {
 public:
  SceneLink(Simulation& sim, Scene scene);
  ~SceneLink();
  SceneLink(const SceneLink&) = delete;
  SceneLink& operator=(const SceneLink&) = delete;

  Scene& Model() { return scene_; }
  const Scene& Model() const { return scene_; }

 private:
  void BeforePass(Simulation& sim);

  Simulation& sim_;
  Scene scene_;
  int handle_ = 0;
};

}  // namespace orvex
