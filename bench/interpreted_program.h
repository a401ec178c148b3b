// A generated program of bench/interpreter_bench_program.inc loaded into a
// block store and run by the interpreter: what the benchmark with Google
// Benchmark and the portable scan rate both measure.
#pragma once

#include <memory>

#include "bench/interpreter_bench_fixture.h"
#include "blocks/block_file.h"
#include "blocks/block_store.h"
#include "engine/interpreter.h"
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

  explicit Interpreted(const BenchProgram& program) {
    PrepareMemory(mem);
    const BlockRecord* main = nullptr;
    for (size_t i = 0; i < program.blockCount; ++i) {
      const BenchBlock& b = program.blocks[i];
      ParseOptions options;
      const BlockRecord& record = store.Register(
          std::make_unique<BlockRecord>(b.type, static_cast<int16_t>(b.number), ParseBlockText(b.text, options)));
      if (i == 0) main = &record;
    }
    mem.currentBlock = main;
    mem.simulationRunning = true;
  }
  // One scan: the process changes an input, then one pass of OB 1.
  void Scan(uint32_t n) {
    NextInputs(mem, n);
    RunPass(engine, host);
  }
};

}  // namespace orvex::bench
