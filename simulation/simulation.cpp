#include "simulation/simulation.h"

#include "blocks/data_block_file.h"
#include "engine/timers.h"
#include "platform/texts.h"

namespace orvex {

namespace {

// Keeps count of the passes on the stack, so that a switch-off from inside one
// (a tick delivered by a modal box) does not free the blocks it is running.
class PassGuard {
 public:
  explicit PassGuard(int& depth) : depth_(depth) { ++depth_; }
  ~PassGuard() { --depth_; }
  PassGuard(const PassGuard&) = delete;
  PassGuard& operator=(const PassGuard&) = delete;

 private:
  int& depth_;
};

}  // namespace

Simulation::Simulation(Host& host) : host_(host) {
  mem_.ResetAll();
}

Simulation::~Simulation() = default;

RackContext Simulation::ConfigContext() {
  return RackContext{host_,
                     directory_,
                     programName_,
                     mem_.rackOpen != 0,
                     defaultFolder_,
                     [this] { eventObservers_.Notify(SimEvent::RackChanged, *this, 0); },
                     // The panels' model lives here, so it closes with the panels.
                     [this](int slot) {
                       rack_.ClosePanels(slot);
                       eventObservers_.Notify(SimEvent::PanelsClosed, *this, slot);
                     }};
}

const BlockRecord* Simulation::MainBlock() const { return FindMainBlock(store_.get()); }

void Simulation::TimeBaseTick() {
  scan_.TickTimeBase();
  NoteTickDemand();
}

bool Simulation::NeedsTicks() const {
  if (mem_.simulationRunning || TimeBaseTickMatters(mem_)) return true;
  for (const TickDemand& demand : tickDemands_)
    if (demand.needs()) return true;
  return false;
}

int Simulation::AddTickDemand(std::function<bool()> needs) {
  const int handle = nextTickDemand_++;
  tickDemands_.push_back({handle, std::move(needs)});
  NoteTickDemand();
  return handle;
}

void Simulation::RemoveTickDemand(int handle) {
  std::erase_if(tickDemands_, [handle](const TickDemand& d) { return d.handle == handle; });
  NoteTickDemand();
}

void Simulation::EngineTick() {
  if (passDepth_ == 0) retiredStore_.reset();
  if (mem_.simulationRunning) RunningTick();
  tickObservers_.Notify(TickPoint::EndOfTick, *this);
  tickObservers_.Notify(TickPoint::AfterTick, *this);
  NoteTickDemand();
}

void Simulation::RunningTick() {
  const int last = slots_.lastRackSlot;
  if (mem_.errorStop) {
    for (int i = 0; i <= last; ++i) mem_.outputImage[static_cast<size_t>(i)] = 0;
    mem_.simulationRunning = false;
    mem_.errorStop = false;
  }
  if (mem_.stepMode && mem_.stepExecuted) {
    eventObservers_.Notify(SimEvent::StepHalted, *this, 0);
    mem_.stepHalt = true;
    mem_.stepExecuted = false;
  }
  // A tick that arrives while a pass shows a message box only stops.
  if (!mem_.stepHalt && passDepth_ == 0) {
    if (mem_.simulationRunning) {
      tickObservers_.Notify(TickPoint::BeforePass, *this);
      // An observer that switched the simulation off leaves nothing to run.
      if (!mem_.simulationRunning) return;
    }
    PassGuard guard(passDepth_);
    pass_.store = store_.get();
    scan_.Pass(host_);
    mem_.stepExecuted = true;
  }
  if (mem_.rackOpen) rack_.WriteAnalogInputs(slots_, mem_);
  tickObservers_.Notify(TickPoint::AfterPass, *this);
  for (int i = 0; i <= last; ++i) {
    const auto n = static_cast<size_t>(i);
    mem_.inputImage[n + PlcMemory::kShadowOffset] = mem_.inputImage[n];
    mem_.outputImage[n + PlcMemory::kShadowOffset] = mem_.outputImage[n];
  }
  if (mem_.rackOpen) KeepAnalogInputShadow(mem_, slots_, rack_);
}

int Simulation::AddStartCheck(StartCheck check) {
  return startChecks_.Add(0, [check = std::move(check)](std::string& refusal) {
    if (refusal.empty()) refusal = check();
  });
}

std::string Simulation::StartRefusal() {
  std::string refusal;
  startChecks_.Notify(0, refusal);
  return refusal;
}

bool Simulation::RefuseStart() {
  const std::string refusal = StartRefusal();
  if (refusal.empty()) return false;
  host_.MessageBox(refusal, text::kWarningCaption, mb::kOk | mb::kIconInformation);
  return true;
}

void Simulation::CreateDataBlock(int number, int wordCount, int16_t value, bool recreate) {
  if (recreate) mem_.dataBlockList.Delete(number);
  if (mem_.dataBlockList.Exists(number)) return;
  mem_.dataBlockList.Create(number, wordCount);
  if (DataBlock* block = mem_.dataBlockList.Find(number))
    for (int16_t& word : block->words) word = value;
}

void Simulation::ChooseProgram(const ProgramChoice& choice) {
  directory_ = choice.directory;
  programName_ = choice.programName;
}

bool Simulation::AskForProgram(ProgramAsk rule) {
  if (host_.EditorCount() > 0) return true;
  if (rule == ProgramAsk::UnlessEditorsOrRackOpen && mem_.rackOpen) return true;
  std::string path;
  if (!host_.ChooseProgramFile(path)) return false;
  ChooseProgram(ProgramFromPath(path));
  return true;
}

void Simulation::On() {
  host_.SetWaitCursor(true);
  if (mem_.loadRequired && !LoadProgram()) {
    host_.SetWaitCursor(false);
    return;
  }
  StartRun();
  host_.SetWaitCursor(false);
  NoteTickDemand();
}

bool Simulation::LoadProgram() {
  if (!AskForProgram(ProgramAsk::UnlessEditorsOpen)) return false;
  mem_.timerList.Clear();
  mem_.timerListExists = true;
  // The interpreter's position belonged to the blocks dropped here.
  mem_.currentBlock = nullptr;
  DropStore();
  store_ = std::make_unique<BlockStore>();
  pass_.store = store_.get();
  if (autoMinimize_) host_.MinimizeEditors();
  ParseProgramInto(*store_);
  mem_.ResetForRun();
  if (loadDataBlocks_) CreateDataBlocksFromFiles();
  LoadConfiguration();
  host_.StateChanged();
  return true;
}

void Simulation::ParseProgramInto(BlockStore& store) {
  for (const EditorText& editor : host_.EditorTexts())
    host_.SetEditorText(editor.fileName,
                        RegisterEditorText(store, editor.fileName, editor.text, parse_));
  LoadProgramFiles(store, directory_, programName_, parse_);
}

std::string Simulation::ParseEditorText(std::string_view fileName, std::string_view text) {
  std::string parsed;
  if (store_)
    parsed = RegisterEditorText(*store_, fileName, text, parse_);
  else
    ParseBlockText(text, parse_, &parsed);
  return parsed;
}

void Simulation::CreateDataBlocksFromFiles() {
  for (const DataBlockFile& file : ReadDataBlockFiles(directory_, programName_)) {
    const DataBlockWords& c = file.contents;
    if (c.errorLine) {
      std::string text(text::kDataBlockFile);
      text += file.path.filename().string();
      text += text::kDataBlockLine;
      text += std::to_string(c.errorLine) + ":\r\n" + c.errorText + "\r\n\r\n";
      text += text::kDataBlockNotLoaded;
      host_.MessageBox(text, text::kErrorCaption, mb::kOk | mb::kIconStop);
      continue;
    }
    // The file's words are the block's initial values: a block left from an
    // earlier run is created anew.
    mem_.dataBlockList.Delete(file.number);
    mem_.dataBlockList.Create(file.number, static_cast<int>(c.words.size()));
    if (DataBlock* block = mem_.dataBlockList.Find(file.number)) block->words = c.words;
  }
}

void Simulation::StartRun() {
  if (!MainBlock()) {
    // The rack's RUN switch has set SimulationRunning already; without a main
    // block there is nothing to run.
    mem_.simulationRunning = false;
    host_.MessageBox(text::kNoMainBlock, text::kErrorCaption, mb::kOk | mb::kIconStop);
    return;
  }
  if (const ParameterProblem problem = FindParameterProblem(*store_); problem.error) {
    // A call whose parameter lines do not fit its FB, or an FB's bad header:
    // the program does not start, and the report names the line to mend as a
    // statement error does.
    mem_.simulationRunning = false;
    const ErrorReport report = BuildErrorReport(*problem.block, problem.line, problem.error);
    host_.MessageBox(report.text, report.caption, mb::kOk);
    return;
  }
  if (!RefuseStart()) {
    if (!mem_.rackOpen) CreateRack();
    mem_.simulationRunning = true;
    // Frames or brackets left by an earlier error would otherwise be resumed
    // by this run: a return into a caller that is not running any more.
    mem_.callStack.clear();
    mem_.nestingStack.clear();
    if (const BlockRecord* ob21 = store_->Find('O', 21)) {
      PassGuard guard(passDepth_);
      pass_.store = store_.get();
      scan_.RunFromTop(*ob21, host_);
    }
    // The pass above may have shown a box whose ticks switched everything off.
    if (store_) {
      mem_.currentBlock = MainBlock();
      mem_.resumeLine = 1;
    }
    // RUN with the step window still open (after an error or STOP in step
    // mode): the window waits at the first line and shows it, whatever was
    // pressed while nothing ran.
    if (mem_.stepMode && mem_.simulationRunning && store_) {
      mem_.stepHalt = true;
      mem_.stepExecuted = false;
      mem_.runRequested = false;
      eventObservers_.Notify(SimEvent::StepHalted, *this, 0);
    }
  }
  eventObservers_.Notify(SimEvent::Switched, *this, 0);
}

void Simulation::Off() {
  mem_.loadRequired = true;
  mem_.simulationRunning = false;
  mem_.ResetAll();
  mem_.timerList.Clear();
  mem_.timerListExists = false;
  mem_.currentBlock = nullptr;
  mem_.callStack.clear();
  mem_.nestingStack.clear();
  DropStore();
  if (mem_.rackOpen) DestroyRack(true);
  if (mem_.stepMode) LeaveStepMode(mem_, host_);
  host_.StateChanged();
  eventObservers_.Notify(SimEvent::Switched, *this, 0);
  NoteTickDemand();
}

void Simulation::DropStore() {
  if (!store_) return;
  if (passDepth_ > 0)
    retiredStore_ = std::move(store_);
  else
    store_.reset();
  pass_.store = nullptr;
}

void Simulation::ToggleStepMode() {
  if (mem_.stepMode) {
    LeaveStepMode(mem_, host_);
  } else {
    EnterStepMode(mem_, host_);
    mem_.resumeLine = 1;
  }
}

void Simulation::Step() {
  if (mem_.stepMode) mem_.stepHalt = false;
}

void Simulation::Resume() {
  if (!mem_.stepMode) return;
  mem_.stepHalt = false;
  mem_.runRequested = true;
}

void Simulation::ToggleBreakpoint(char blockType, int blockNumber, int line) {
  if (!store_) return;
  BlockRecord* block = store_->Find(blockType, blockNumber);
  if (!block || line < 1 || line > block->LineCount()) return;
  const bool flag = !block->Breakpoint(line);
  block->SetBreakpoint(line, flag);
  if (mem_.currentBlock == block && mem_.resumeLine == line) mem_.currentBreak = flag ? 1 : 0;
}

StepView Simulation::RefreshStepView() {
  StepView view;
  if (const BlockRecord* block = mem_.currentBlock) {
    ReadStatement(mem_, *block, mem_.resumeLine);
    view.blockType = block->Type();
    view.blockNumber = block->Number();
    view.line = mem_.resumeLine;
    const std::optional<StatementLine> line =
        mem_.resumeLine >= 1 && mem_.resumeLine <= block->LineCount()
            ? std::optional(SplitGluedEquals(block->Line(mem_.resumeLine)))
            : std::nullopt;
    if (line && line->operation) {
      view.statement = *line->operation + "  " + line->operandArea.value_or("") + "  " +
                       line->operandAddress.value_or("");
    } else {
      view.statement.assign(1, ' ');
    }
  }
  view.breakpoint = mem_.currentBreak != 0;
  view.accu1 = mem_.accu1;
  view.accu2 = mem_.accu2;
  view.rlo = mem_.rlo != 0;
  view.cc0 = mem_.cc0 != 0;
  view.cc1 = mem_.cc1 != 0;
  view.ov = mem_.ov != 0;
  return view;
}

void Simulation::SetStepFlag(StepFlag flag, bool value) {
  const uint8_t v = value ? 1 : 0;
  switch (flag) {
    case StepFlag::Rlo: mem_.rlo = v; break;
    case StepFlag::Cc0: mem_.cc0 = v; break;
    case StepFlag::Cc1: mem_.cc1 = v; break;
    case StepFlag::Ov: mem_.ov = v; break;
  }
}

void Simulation::SetAccumulators(int16_t accu1, int16_t accu2) {
  mem_.accu1 = accu1;
  mem_.accu2 = accu2;
}

void Simulation::CreateRack() {
  rack_.CloseAllPanels();
  mem_.ResetAll();
  mem_.rackOpen = true;
  eventObservers_.Notify(SimEvent::RackOpened, *this, 0);
}

void Simulation::DestroyRack(bool closeWindow) {
  mem_.simulationRunning = false;
  mem_.loadRequired = true;
  mem_.rackOpen = false;
  rack_.CloseAllPanels();
  if (closeWindow) eventObservers_.Notify(SimEvent::RackClosed, *this, 0);
}

void Simulation::RackClosedByUser() {
  if (mem_.rackOpen) DestroyRack(false);
  Off();
}

void Simulation::IoSwitch() {
  Off();
  host_.Beep();
}

void Simulation::RunStopToStop() {
  if (!mem_.simulationRunning) return;
  mem_.errorStop = true;
  host_.Beep();
}

void Simulation::RackRightClick(bool onRunStopSwitch) {
  if (RefuseStart()) return;
  if (onRunStopSwitch && !mem_.simulationRunning) RunStopToRun();
}

void Simulation::RunStopToRun() {
  if (RefuseStart()) return;
  if (mem_.simulationRunning) return;
  mem_.resumeLine = 1;
  mem_.simulationRunning = true;
  mem_.errorStop = false;
  // The inputs are those the rack last showed, digital and analog alike: clicks
  // made during STOP are undone, and a bar moved during STOP is written at the
  // next refresh, after the first cycle, as any move of a bar is.
  for (size_t i = 0; i < PlcMemory::kShadowOffset; ++i)
    mem_.inputImage[i] = mem_.inputImage[i + PlcMemory::kShadowOffset];
  On();
  host_.Beep();
}

void Simulation::SetInputChannel(int slot, int channel, bool on) {
  if (slot < 0 || slot >= SlotTable::kSlots || channel < 0 || channel > 7) return;
  WriteBit(mem_.inputImage[static_cast<size_t>(slot)], channel, on ? 1 : 0);
}

void Simulation::ScrollAnalogInput(int slot, int channel, int position) {
  rack_.SetScrollPosition(slot, channel, position);
}

void Simulation::SaveConfiguration() { orvex::SaveConfiguration(slots_, ConfigContext()); }
void Simulation::LoadConfiguration() { orvex::LoadConfiguration(slots_, ConfigContext()); }
void Simulation::ClearConfiguration() { orvex::ClearConfiguration(slots_, ConfigContext()); }
void Simulation::StoreSlot(int slot, int kind, int param) {
  orvex::StoreSlot(slots_, slot, kind, param, ConfigContext());
}
void Simulation::ClearSlotKind(int slot) {
  if (slot >= 0 && slot < SlotTable::kSlots) slots_.entries[static_cast<size_t>(slot)].kind = 0;
}

}  // namespace orvex
