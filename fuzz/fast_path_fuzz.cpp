// The decoded direct path against the checked path: the same program, once as
// decoded (its straight runs in either build of the run loop) and once with
// every operand checked at run time, run from the same inputs for a few cycles,
// must leave the same controller state and report the same errors after every
// cycle.
#include "blocks/block_file.h"
#include "engine/interpreter.h"
#include "engine/scan_cycle.h"
#include "fuzz/fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace orvex;

namespace {

struct Run {
  explicit Run(std::string_view text, bool checkedOnly) {
    mem.ResetAll();
    mem.timerListExists = true;
    mem.dataBlockList.Create(2, 16);
    mem.dataBlockList.Create(3, 4);
    ParseOptions options;
    store.Register(std::make_unique<BlockRecord>('O', 1, ParseBlockText(text, options)));
    if (checkedOnly) store.Find('O', 1)->DropDirectOperands();
    engine.statementBudget = 5'000;
  }
  // ErrorStop is cleared first, so that each cycle's stop is compared on its own.
  void Cycle() {
    mem.errorStop = 0;
    scan.Run(host);
  }

  PlcMemory mem;
  BlockStore store;
  fuzz::RecordingHost host;
  PassContext engine{mem, &store};
  ScanCycle scan{engine};
};

// The state a statement can change, and what it showed.
std::string Difference(const Run& a, const Run& b) {
  const PlcMemory& x = a.mem;
  const PlcMemory& y = b.mem;
  if (x.inputImage != y.inputImage) return "inputs";
  if (x.outputImage != y.outputImage) return "outputs";
  if (x.flagArea != y.flagArea) return "flags";
  for (size_t n = 0; n < x.counterTable.size(); ++n) {
    const CounterRecord& p = x.counterTable[n];
    const CounterRecord& q = y.counterTable[n];
    if (p.value != q.value || p.upEdge != q.upEdge || p.downEdge != q.downEdge ||
        p.setEdge != q.setEdge)
      return "counter " + std::to_string(n);
  }
  for (int n = 0; n < TimerList::kSize; ++n) {
    const TimerRecord* p = x.timerList.Find(n);
    const TimerRecord* q = y.timerList.Find(n);
    if (!p != !q) return "timer " + std::to_string(n) + " present";
    if (p && (p->value != q->value || p->ticksLeft != q->ticksLeft || p->state != q->state ||
              p->running != q->running || p->kind != q->kind))
      return "timer " + std::to_string(n);
  }
  const auto& p = x.dataBlockList.Blocks();
  const auto& q = y.dataBlockList.Blocks();
  if (p.size() != q.size()) return "data blocks";
  for (size_t n = 0; n < p.size(); ++n)
    if (p[n].number != q[n].number || p[n].words != q[n].words) return "data block words";
  if (x.accu1 != y.accu1 || x.accu2 != y.accu2) return "accumulators";
  if (x.rlo != y.rlo || x.firstQuery != y.firstQuery) return "Rlo";
  if (x.cc1 != y.cc1 || x.cc0 != y.cc0 || x.ov != y.ov) return "condition codes";
  if (x.currentDb != y.currentDb) return "CurrentDb";
  if (x.errorStop != y.errorStop || x.resumeLine != y.resumeLine) return "position";
  if (x.nestingStack.size() != y.nestingStack.size() || x.callStack.size() != y.callStack.size())
    return "stacks";
  if (a.host.boxes != b.host.boxes)
    return "reports: " + (a.host.boxes.empty() ? "" : a.host.boxes.back()) + " / " +
           (b.host.boxes.empty() ? "" : b.host.boxes.back());
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::vector<uint8_t> inputs = input.ConsumeBytes<uint8_t>(16);
  const int cycles = input.ConsumeIntegralInRange(1, 8);
  // Either build of the run loop: the one for long blocks with every block
  // counted as long.
  const bool longLoop = input.ConsumeBool();
  const std::string text = input.ConsumeRemainingBytesAsString();

  Run direct(text, false);
  Run checked(text, true);
  if (longLoop) direct.engine.longBlockLines = 0;
  for (int c = 0; c < cycles; ++c) {
    for (size_t n = 0; n < inputs.size(); ++n) {
      direct.mem.inputImage[n] = inputs[n] ^ static_cast<uint8_t>(c);
      checked.mem.inputImage[n] = inputs[n] ^ static_cast<uint8_t>(c);
    }
    direct.Cycle();
    checked.Cycle();
    const std::string difference = Difference(direct, checked);
    ORVEX_FUZZ_CHECK(difference.empty(), difference + "\n" + text);
  }
  return 0;
}
