// The simulated controller as the program runs it: the memory, the loaded blocks,
// the module configuration and the rack's model, driven by the two 50 ms ticks and
// by the commands that switch the simulation on and off.
//
// One object owned by the application; windows hold a reference and forward the
// user's actions here. Everything outside reaches the user through the Host.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "blocks/block_file.h"
#include "blocks/block_store.h"
#include "engine/host.h"
#include "engine/interpreter.h"
#include "engine/plc_memory.h"
#include "rack/rack_model.h"
#include "rack/slot_table.h"

namespace orvex {

// Menu commands whose state the simulation changes.
namespace cmd {
inline constexpr int kSimulationOn = 211;
inline constexpr int kSimulationOff = 212;
inline constexpr int kStatus = 213;
inline constexpr int kStepByStep = 214;
}  // namespace cmd

class Simulation {
 public:
  explicit Simulation(Host& host);
  ~Simulation();
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  // The two ticks: timer 1 advances the timers, timer 2 runs a scan cycle (or one
  // statement in step mode) and refreshes the windows.
  void TimeBaseTick();
  void EngineTick();

  // Commands 211 and 212.
  void On();
  void Off();
  // Command 214: opens or closes the step-by-step window.
  void ToggleStepMode();

  // The program choice: the folder becomes the current directory and the
  // upper-cased base name the ProgramName.
  void ChooseProgram(const ProgramChoice& choice);
  const std::string& ProgramName() const { return programName_; }
  const std::filesystem::path& Directory() const { return directory_; }

  // Module configuration: commands 403, 404, 405 and the module dialogs.
  void SaveConfiguration();
  void LoadConfiguration();
  void ClearConfiguration();
  void StoreSlot(int slot, int kind, int param);

  // The rack window's actions.
  void RackClosedByUser();               // the window closes, then the simulation goes off
  void IoSwitch();                       // left click on the I/O switch: off
  void RunStopToStop();                  // left click on RUN/STOP while running
  void RunStopToRun();                   // right click on RUN/STOP while stopped
  void SetInputChannel(int slot, int channel, bool on);
  void ScrollAnalogInput(int slot, int channel, int position);

  PlcMemory& Memory() { return mem_; }
  const PlcMemory& Memory() const { return mem_; }
  SlotTable& Slots() { return slots_; }
  const SlotTable& Slots() const { return slots_; }
  RackModel& Rack() { return rack_; }
  const BlockStore* Store() const { return store_.get(); }
  BlockStore* Store() { return store_.get(); }
  ParseOptions& Parsing() { return parse_; }

  // Options and window flags that change what the simulation does.
  bool autoMinimize = false;
  bool pcStatusOpen = false;
  bool agStatusOpen = false;
  bool agStatusActive = false;
  bool serverActive = false;

 private:
  class RackHost;
  RackContext ConfigContext();
  void CreateRack();
  void DestroyRack(bool closeWindow);
  void DropStore();
  const BlockRecord* MainBlock() const;

  Host& host_;
  std::unique_ptr<RackHost> rackHost_;
  PlcMemory mem_;
  SlotTable slots_;
  RackModel rack_;
  std::unique_ptr<BlockStore> store_;
  // A store switched off while a pass is still on the stack (a modal box inside
  // the pass) lives until the pass has returned.
  std::unique_ptr<BlockStore> retiredStore_;
  ParseOptions parse_;
  Engine engine_{mem_};
  std::string programName_;
  std::filesystem::path directory_ = ".";
  int passDepth_ = 0;
};

}  // namespace orvex
