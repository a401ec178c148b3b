// The simulated controller as the program runs it: the memory, the loaded blocks,
// the module configuration and the rack's model, driven by the two 50 ms ticks and
// by the commands that switch the simulation on and off.
//
// One object owned by the application; windows hold a reference and forward the
// user's actions here. Everything outside reaches the user through the Host.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "blocks/block_file.h"
#include "blocks/block_store.h"
#include "platform/host.h"
#include "engine/interpreter.h"
#include "engine/scan_cycle.h"
#include "memory/plc_memory.h"
#include "rack/rack_model.h"
#include "rack/rack_refresh.h"
#include "rack/slot_table.h"
#include "status/status_operand.h"

namespace orvex {

// What the step-by-step window shows: the statement that runs next and the
// registers it will see.
struct StepView {
  char blockType = 0;  // 'O', 'P', 'F' or 'S'; 0 without a current block
  int blockNumber = 0;
  int line = 0;           // ResumeLine
  std::string statement;  // mnemonic, two blanks, area, two blanks, address; " " for none
  bool breakpoint = false;
  int16_t accu1 = 0, accu2 = 0;
  bool rlo = false, cc0 = false, cc1 = false, ov = false;
};

// The flags of the logic unit that the step window sets by hand.
enum class StepFlag { Rlo, Cc0, Cc1, Ov };

class Simulation;

// Where in an engine tick a tick observer is called.
enum class TickPoint {
  // While the simulation runs, after a pending stop has been carried out and
  // before the scan cycle (or, in step mode, the statement) of this tick; not on
  // a tick delivered by a message box of a pass. The outputs are those the last
  // pass left; inputs written here are what this pass reads.
  BeforePass,
  // At the end of every tick, running or not, after the pass and the rack's
  // refresh, before the status windows refresh and the items are published.
  EndOfTick,
};
using TickObserver = std::function<void(Simulation&)>;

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

  // Commands 211 and 212. On loads the program first when a load is due.
  void On();
  void Off();
  // Command 214: opens or closes the step-by-step window.
  void ToggleStepMode();
  bool StepMode() const { return mem_.stepMode != 0; }
  bool Running() const { return mem_.simulationRunning != 0; }
  // On has loaded a program that Off has not dropped yet.
  bool Loaded() const { return store_ != nullptr; }
  bool RackOpen() const { return mem_.rackOpen != 0; }
  // A scan cycle (or OB 21) is on the stack: a message box of it is showing.
  bool InPass() const { return passDepth_ > 0; }

  // The step window's buttons: execute the next statement; leave step mode and
  // run on (the next pass closes the window).
  void Step();
  void Resume();
  // The breakpoint flag of a loaded line, as the step window's indicator toggles
  // it; the block's text is not changed. Lines outside the block are ignored.
  void ToggleBreakpoint(char blockType, int blockNumber, int line);
  // Reads the statement at ResumeLine (which sets CurrentBreak, as the engine's
  // own read does) and answers the window's fields.
  StepView RefreshStepView();
  void SetStepFlag(StepFlag flag, bool value);
  void SetAccumulators(int16_t accu1, int16_t accu2);

  // The program choice: the folder becomes the current directory and the
  // upper-cased base name the ProgramName.
  void ChooseProgram(const ProgramChoice& choice);
  const std::string& ProgramName() const { return programName_; }
  const std::filesystem::path& Directory() const { return directory_; }
  // The folder whose ZIZIZEZU.CFG stands in for a program folder without one.
  void SetDefaultConfigurationFolder(std::filesystem::path folder) {
    defaultFolder_ = std::move(folder);
  }

  // Module configuration: commands 403, 404, 405 and the module dialogs.
  void SaveConfiguration();
  void LoadConfiguration();
  void ClearConfiguration();
  void StoreSlot(int slot, int kind, int param);
  // The digital dialog's hand-over to the analog one empties the slot at once,
  // before any store: no recompute, no repaint, the panels stay.
  void ClearSlotKind(int slot);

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
  // The rack window's refresh: what to draw, with the shadow copies updated to
  // what is then shown (rack/rack_refresh.h).
  RackChanges RefreshRack(bool complete) { return RefreshRackImages(mem_, slots_, rack_, complete); }
  // The force dialog's write of an accepted value (status/status_operand.h): false,
  // changing nothing, for a timer without record or a missing data word.
  bool Force(const OperandRef& ref, const ForceValue& value) { return ApplyForce(mem_, ref, value); }
  const BlockStore* Store() const { return store_.get(); }
  BlockStore* Store() { return store_.get(); }
  ParseOptions& Parsing() { return parse_; }

  // The data-block memory outlives the simulation; "&Cerrar" clears it.
  void ClearDataBlocks() { mem_.dataBlockList.Clear(); }
  // The creation dialog's block: every word holds value. recreate drops an
  // existing block first; without it an existing block stays as it is.
  void CreateDataBlock(int number, int wordCount, int16_t value, bool recreate);
  bool DataBlockExists(int number) const { return mem_.dataBlockList.Exists(number); }
  // The update dialog points the engine's current data block at its block while
  // it is open and puts the old one back when it closes.
  int16_t CurrentDb() const { return mem_.currentDb; }
  void SetCurrentDb(int16_t number) { mem_.currentDb = number; }

  // Options and the windows whose presence changes what a tick or On does.
  void SetAutoMinimize(bool on) { autoMinimize_ = on; }
  bool AutoMinimize() const { return autoMinimize_; }
  // Switch-on with a program load creates the data blocks of the program's
  // data-block files (blocks/data_block_file.h) before OB 21 runs.
  void SetLoadDataBlocks(bool on) { loadDataBlocks_ = on; }
  bool LoadDataBlocks() const { return loadDataBlocks_; }
  void SetPcStatusOpen(bool open) { pcStatusOpen_ = open; }
  bool PcStatusOpen() const { return pcStatusOpen_; }
  void SetAgStatusOpen(bool open) { agStatusOpen_ = open; }
  bool AgStatusOpen() const { return agStatusOpen_; }
  // Online status of the controller is being acquired: the simulation refuses
  // to start meanwhile.
  void SetAgStatusActive(bool active) { agStatusActive_ = active; }
  bool AgStatusActive() const { return agStatusActive_; }
  void SetServerActive(bool active) { serverActive_ = active; }
  bool ServerActive() const { return serverActive_; }
  // Called at the end of every engine tick, running or not, after the pass and
  // before the status windows refresh: the timing-diagram recorder samples here.
  void SetTickObserver(std::function<void(const PlcMemory&)> observer) {
    tickObserver_ = std::move(observer);
  }
  // Any number of observers of the tick, called in the order they were added;
  // the answer is the handle that removes the observer again. An observer may
  // add or remove observers, also itself: a removed one is not called again,
  // one added during a tick is first called at the next.
  int AddTickObserver(TickPoint point, TickObserver observer);
  void RemoveTickObserver(int handle);
  // The statements a pass may execute before error 16 (Engine::statementBudget):
  // smaller for runs that must stay quick whatever the program does.
  void SetStatementBudget(int64_t statements) { engine_.statementBudget = statements; }

 private:
  // The two halves of On: reads the blocks of the editors and the program's
  // files into a new store (false when the user chose no program), and starts
  // the run with OB 21.
  bool LoadProgram();
  void StartRun();
  // The part of EngineTick that runs while the simulation runs.
  void RunningTick();
  void CreateDataBlocksFromFiles();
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
  PassContext engine_{mem_};
  ScanCycle scan_{engine_};
  std::string programName_;
  std::filesystem::path directory_ = ".";
  std::filesystem::path defaultFolder_;
  int passDepth_ = 0;
  bool autoMinimize_ = false;
  bool loadDataBlocks_ = false;
  bool pcStatusOpen_ = false;
  bool agStatusOpen_ = false;
  bool agStatusActive_ = false;
  bool serverActive_ = false;
  std::function<void(const PlcMemory&)> tickObserver_;
  struct ObserverEntry {
    int handle;
    TickPoint point;
    TickObserver observer;  // empty once removed
  };
  void NotifyObservers(TickPoint point);
  std::vector<ObserverEntry> observers_;
  int nextObserverHandle_ = 1;
  int notifyDepth_ = 0;
};

}  // namespace orvex
