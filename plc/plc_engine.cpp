/*
 * Runs the controller's program in an interpreter whose memory is separate from the controller's.
 * A cycle holds the controller's mutex throughout: it reloads the blocks if the program version
 * has changed, copies the controller's memory in, runs a pass and copies the results out. Timers
 * live in the interpreter between cycles and are copied out only. A message box raised during the
 * pass is caught as text, and such a text switches the controller to STOP.
 */
#include "plc/plc_engine.h"

#include <algorithm>

#include "blocks/block_store.h"
#include "engine/interpreter.h"
#include "engine/scan_cycle.h"
#include "memory/operand.h"
#include "memory/plc_memory.h"
#include "platform/host.h"

namespace orvex {

namespace {

// Statement errors end up here instead of in a message box.
class ScanHost : public Host {
 public:
  // Host's default StatementErrorBox ends up here too. A second box in the same cycle replaces the
  // text of the first.
  int MessageBox(std::string_view text, std::string_view caption, unsigned style) override {
    error = std::string(caption) + ": " + std::string(text);
    return mb::DefaultAnswer(style);
  }
  std::string error;
};

// Where a data block's words lie in the controller's memory: address is the first byte of the
// body, behind the header, and words the length at loading.
struct LoadedDataBlock {
  int number;
  uint16_t address;
  size_t words;
};

uint16_t Word(std::span<const uint8_t> ram, size_t at) { return static_cast<uint16_t>(ram[at] << 8 | ram[at + 1]); }
void SetWord(std::span<uint8_t> ram, size_t at, uint16_t w) {
  ram[at] = static_cast<uint8_t>(w >> 8);
  ram[at + 1] = static_cast<uint8_t>(w);
}

}  // namespace

struct PlcEngine::State {
  explicit State(VirtualPlc& p) : plc(p) {
    mem.ResetAll();
    pass.statementBudget = 5'000'000;
  }
  VirtualPlc& plc;
  PlcMemory mem;
  PassContext pass{mem};
  // Every cycle reads the memory, runs OB 1 from its first line and writes the
  // memory back: a pass that a statement error ended is not resumed.
  ScanCycle scan{pass, ScanCycle::Start::Restart};
  std::unique_ptr<BlockStore> store;
  std::vector<LoadedDataBlock> dataBlocks;
  unsigned version = ~0u;
  bool running = false;
  ScanHost host;
  std::string lastError;

  void Reload() {
    // This destroys the old store while pass.store still points to it, so no pass may run until
    // the pointer is set again below.
    store = std::make_unique<BlockStore>();
    dataBlocks.clear();
    mem.dataBlockList.Clear();
    const std::vector<VirtualPlc::Block> blocks = plc.Blocks();
    // The calls' parameter words are read by the parameter lists of the
    // function blocks the controller holds.
    const FbHeads heads = [&blocks](int number) -> std::optional<FbHeader> {
      for (const VirtualPlc::Block& b : blocks)
        if (Mc5TypeLetter(b.header.type) == 'F' && b.header.number == number) return DecodeFbHead(b.body);
      return std::nullopt;
    };
    for (const VirtualPlc::Block& b : blocks) {
      const char letter = Mc5TypeLetter(b.header.type);
      if (letter == 'D') {
        dataBlocks.push_back({b.header.number, b.address, b.body.size()});
        mem.dataBlockList.Create(b.header.number, static_cast<int>(b.body.size()));
      } else if (letter != '\0') {
        store->Register(std::make_unique<BlockRecord>(letter, static_cast<int16_t>(b.header.number),
                                                      DecodeStatements(b.body, letter == 'F', b.header.number, heads)));
      }
    }
    version = plc.ProgramVersion();
    pass.store = store.get();
    mem.currentBlock = nullptr;
  }

  void In(std::span<const uint8_t> ram) {
    std::copy_n(ram.begin() + VirtualPlc::kInputs, 128, mem.inputImage.begin());
    std::copy_n(ram.begin() + VirtualPlc::kFlags, PlcMemory::kFlagBytes, mem.flagArea.begin());
    for (int n = 0; n < PlcMemory::kCounters; ++n)
      mem.counterTable[static_cast<size_t>(n)].value =
          static_cast<int16_t>(Word(ram, VirtualPlc::kCounters + 2u * n) & 0x03FF);
    // The interpreter's block is looked up afresh and its present size checked, so a block that is
    // gone or shorter than at loading is not overrun.
    for (const LoadedDataBlock& d : dataBlocks)
      if (DataBlock* db = mem.dataBlockList.Find(d.number))
        for (size_t i = 0; i < d.words && i < db->words.size(); ++i)
          db->words[i] = static_cast<int16_t>(Word(ram, d.address + 2 * i));
  }

  void Out(std::span<uint8_t> ram) {
    std::copy_n(mem.outputImage.begin(), 128, ram.begin() + VirtualPlc::kOutputs);
    std::copy_n(mem.flagArea.begin(), PlcMemory::kFlagBytes, ram.begin() + VirtualPlc::kFlags);
    for (int n = 0; n < PlcMemory::kCounters; ++n)
      SetWord(ram, VirtualPlc::kCounters + 2u * n,
              static_cast<uint16_t>(mem.counterTable[static_cast<size_t>(n)].value & 0x03FF));
    for (int n = 0; n < TimerList::kSize; ++n) {
      const TimerRecord* t = mem.timerList.Find(n);
      int16_t bcd = 0;
      // The clamp keeps the value to three decimal digits, which leaves bits 12 and 13 free for
      // the time base: base 2 with 125 as BCD 0125 hex gives the word 2125 hex.
      if (t) BcdFromValue(std::clamp<int>(t->value, 0, 999), bcd);
      SetWord(ram, VirtualPlc::kTimers + 2u * n,
              t ? static_cast<uint16_t>((t->timeBase & 3) << 12 | static_cast<uint16_t>(bcd)) : 0);
    }
    for (const LoadedDataBlock& d : dataBlocks)
      if (const DataBlock* db = mem.dataBlockList.Find(d.number))
        for (size_t i = 0; i < d.words && i < db->words.size(); ++i)
          SetWord(ram, d.address + 2 * i, static_cast<uint16_t>(db->words[i]));
  }

  void Cycle() {
    std::lock_guard lock(plc.Mutex());
    if (!plc.Running()) {
      // Makes the next cycle in RUN a fresh start, which empties the timers and both stacks.
      running = false;
      return;
    }
    if (version != plc.ProgramVersion() || !store) Reload();
    if (!running) {
      mem.timerList.Clear();
      mem.timerListExists = true;
      mem.callStack.clear();
      mem.nestingStack.clear();
      running = true;
    }
    // Without a main block the controller's memory is left alone.
    if (!FindMainBlock(store.get())) return;
    std::span<uint8_t> ram = plc.Memory();
    In(ram);
    host.error.clear();
    scan.Run(host);
    Out(ram);
    // Out has already run, so what the pass changed before the error is in the controller's memory
    // when it stops.
    if (!host.error.empty()) {
      lastError = host.error;
      plc.SetRunning(false);
      running = false;
    }
  }
};

PlcEngine::PlcEngine(VirtualPlc& plc) : s_(std::make_unique<State>(plc)) {}
PlcEngine::~PlcEngine() = default;
void PlcEngine::Cycle() { s_->Cycle(); }
// Returns a copy made under the mutex, since Cycle may be replacing the text on another thread.
// The text outlasts a return to RUN, until another error replaces it.
std::string PlcEngine::LastError() const {
  std::lock_guard lock(s_->plc.Mutex());
  return s_->lastError;
}

}  // namespace orvex
