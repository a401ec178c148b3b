// A generated program of bench/interpreter_bench_program.inc loaded into a
// block store and run by the interpreter: what the benchmark with Google
// Benchmark and the portable scan rate both measure.
#pragma once

#include <memory>

#include "bench/interpreter_bench_fixture.h"
#include "blocks/block_file.h"
#include "blocks/block_store.h"
#include "engine/scan_cycle.h"
#include "platform/host.h"

namespace orvex::bench {

// Counts the message boxes: a statement that fails makes the figures meaningless.
class CountingHost : public Host {
 public:
  int MessageBox(std::string_view, std::string_view, unsigned) override {
    ++boxes;
    return mb::kIdOk;
  }
  int boxes = 0;
};

struct Interpreted {
  PlcMemory mem;
  BlockStore store;
  CountingHost host;
  PassContext engine{mem, &store};
  ScanCycle scan{engine};

  explicit Interpreted(const BenchProgram& program) {
    PrepareMemory(mem);
    for (size_t i = 0; i < program.blockCount; ++i) {
      const BenchBlock& b = program.blocks[i];
      ParseOptions options;
      store.Register(
          std::make_unique<BlockRecord>(b.type, static_cast<int16_t>(b.number), ParseBlockText(b.text, options)));
    }
  }
  // One scan: the process changes an input, then one cycle of OB 1. The
  // compiled references have no time base: the scans hold the timers.
  void Scan(uint32_t n) {
    NextInputs(mem, n);
    scan.Run(host, ScanCycle::TimeBase::Hold);
  }
};

}  // namespace orvex::bench
