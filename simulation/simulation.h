// The simulated controller as the program runs it: the memory, the loaded blocks,
// the module configuration and the rack's model, driven by the two 50 ms ticks and
// by the commands that switch the simulation on and off.
//
// One object owned by the application; windows hold a reference, forward the
// user's actions here and follow it through the tick and event observers. What
// must reach the user (boxes, the program choice, the editors) goes through the
// Host.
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
#include "simulation/observer_list.h"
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

// Where in an engine tick a tick observer is called; the points follow one
// another in this order.
enum class TickPoint {
  // While the simulation runs, after a pending stop has been carried out and
  // before the scan cycle (or, in step mode, the statement) of this tick; not on
  // a tick delivered by a message box of a pass. The outputs are those the last
  // pass left; inputs written here are what this pass reads.
  BeforePass,
  // While the simulation runs (also on a tick that only stopped, or one a message
  // box of a pass delivered), after the pass and the write of the rack's analog
  // inputs, before the images' shadow copies are taken: the rack window draws
  // what changed since its last refresh.
  AfterPass,
  // At the end of every tick, running or not, after the pass and the rack's
  // refresh: the timing-diagram recorder samples here.
  EndOfTick,
  // Last in every tick, after EndOfTick: the status windows refresh and the
  // items are published.
  AfterTick,
};
using TickObserver = std::function<void(Simulation&)>;

// What changes outside the scan cycle for the windows that show it. An event
// observer gets the simulation and, for PanelsClosed, the slot (0 otherwise).
enum class SimEvent {
  // Switch-on created the rack's model, before OB 21 runs: the rack window opens.
  RackOpened,
  // Switch-off dropped the rack's model: the rack window closes.
  RackClosed,
  // The module configuration changed while the rack is open: it is drawn anew.
  RackChanged,
  // The analog panels of a slot closed with its module.
  PanelsClosed,
  // In step mode the next statement waits: in a tick after a statement has run,
  // and at a RUN while the step window is open. The step window shows it.
  StepHalted,
  // A switch-on has been carried out (or refused by a start check), or a
  // switch-off: windows that show operands draw them anew.
  Switched,
};
using EventObserver = std::function<void(Simulation&, int slot)>;

// A check that a switch-on or RUN must pass: it answers the text of its refusal,
// or an empty text to let the run start.
using StartCheck = std::function<std::string()>;

// Which commands ask the user for a program before they act.
enum class ProgramAsk {
  // Switch-on and the transfer to the controller: the open editors name the
  // program, so the user is asked only while none is open.
  UnlessEditorsOpen,
  // Opening blocks: the open rack names it too.
  UnlessEditorsOrRackOpen,
};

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
  // Asks the host for a program file unless the rule finds the program at hand,
  // and makes the file the program choice. False when the user cancelled.
  bool AskForProgram(ProgramAsk rule);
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
  // A right click on the rack outside its input channels: refused while a start
  // check holds the run back, wherever it falls; on the RUN/STOP switch while
  // stopped, RunStopToRun.
  void RackRightClick(bool onRunStopSwitch);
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
  // The open editors' texts and then the program's files parsed into store, as
  // at switch-on; each editor then shows its text as parsed (column layout).
  void ParseProgramInto(BlockStore& store);
  // One editor's text parsed as at switch-on: into the loaded blocks while a
  // program is loaded, otherwise only parsed. Answers the text as parsed.
  std::string ParseEditorText(std::string_view fileName, std::string_view text);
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

  // Options.
  void SetAutoMinimize(bool on) { autoMinimize_ = on; }
  bool AutoMinimize() const { return autoMinimize_; }
  // Switch-on with a program load creates the data blocks of the program's
  // data-block files (blocks/data_block_file.h) before OB 21 runs.
  void SetLoadDataBlocks(bool on) { loadDataBlocks_ = on; }
  bool LoadDataBlocks() const { return loadDataBlocks_; }
  // Any number of observers of the tick, called in the order they were added;
  // the answer is the handle that removes the observer again. An observer may
  // add or remove observers, also itself: a removed one is not called again,
  // one added during a tick is first called at the next.
  int AddTickObserver(TickPoint point, TickObserver observer) {
    return tickObservers_.Add(point, std::move(observer));
  }
  void RemoveTickObserver(int handle) { tickObservers_.Remove(handle); }
  // The same for the events outside the tick.
  int AddEventObserver(SimEvent event, EventObserver observer) {
    return eventObservers_.Add(event, std::move(observer));
  }
  void RemoveEventObserver(int handle) { eventObservers_.Remove(handle); }
  // Checks that switch-on and RUN pass first; the first one that refuses shows
  // its text in a box and nothing starts.
  int AddStartCheck(StartCheck check);
  void RemoveStartCheck(int handle) { startChecks_.Remove(handle); }
  // The text of the first check that refuses; empty when a run may start.
  std::string StartRefusal();

  // Whether the ticks have anything to do: the simulation runs, a timer still
  // counts (the time base runs on in STOP), or a subscriber that is refreshed
  // at every tick says it needs them (an open status window, the timing
  // diagram, the item server). Without any of these the program's timers can
  // rest.
  bool NeedsTicks() const;
  // A subscriber's question "do you need the ticks now?"; the answer is the
  // handle that removes it again. A subscriber whose answer may have changed
  // calls NoteTickDemand().
  int AddTickDemand(std::function<bool()> needs);
  void RemoveTickDemand(int handle);
  // Called whenever NeedsTicks() may have changed: after every tick, On, Off,
  // RUN, and when a subscriber notes it.
  void SetTickDemandListener(std::function<void()> listener) { tickDemandListener_ = std::move(listener); }
  void NoteTickDemand() {
    if (tickDemandListener_) tickDemandListener_();
  }
  // The statements a pass may execute before error 16 (PassContext::statementBudget):
  // smaller for runs that must stay quick whatever the program does.
  void SetStatementBudget(int64_t statements) { pass_.statementBudget = statements; }

 private:
  // The two halves of On: reads the blocks of the editors and the program's
  // files into a new store (false when the user chose no program), and starts
  // the run with OB 21.
  bool LoadProgram();
  void StartRun();
  // The part of EngineTick that runs while the simulation runs.
  void RunningTick();
  void CreateDataBlocksFromFiles();
  // True, after the box, when a start check refuses.
  bool RefuseStart();
  RackContext ConfigContext();
  void CreateRack();
  void DestroyRack(bool closeWindow);
  void DropStore();
  const BlockRecord* MainBlock() const;

  Host& host_;
  PlcMemory mem_;
  SlotTable slots_;
  RackModel rack_;
  std::unique_ptr<BlockStore> store_;
  // A store switched off while a pass is still on the stack (a modal box inside
  // the pass) lives until the pass has returned.
  std::unique_ptr<BlockStore> retiredStore_;
  ParseOptions parse_;
  PassContext pass_{mem_};
  ScanCycle scan_{pass_};
  std::string programName_;
  std::filesystem::path directory_ = ".";
  std::filesystem::path defaultFolder_;
  int passDepth_ = 0;
  bool autoMinimize_ = false;
  bool loadDataBlocks_ = false;
  ObserverList<TickPoint, Simulation&> tickObservers_;
  ObserverList<SimEvent, Simulation&, int> eventObservers_;
  // Keyed by nothing: every check is asked.
  ObserverList<int, std::string&> startChecks_;
  struct TickDemand {
    int handle;
    std::function<bool()> needs;
  };
  std::vector<TickDemand> tickDemands_;
  int nextTickDemand_ = 1;
  std::function<void()> tickDemandListener_;
};

}  // namespace orvex
