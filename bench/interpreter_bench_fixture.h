// The memory that the interpreter benchmark's generated programs run on, the
// programs' table, and a comparison of two memories, shared by the benchmark and
// by the test that checks the compiled references against the interpreter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "memory/plc_memory.h"

namespace orvex::bench {

// A block of a generated program: the main block OB 1 or a block it calls.
struct BenchBlock {
  char type;
  int number;
  int lines;
  const char* text;
};

// A generated program (interpreter_bench_program.inc, in the build tree): its
// blocks, OB 1 first, and its compiled forms: reference as the compiler likes
// it, fair with the registers in locals and every statement's memory effects
// done. statementsPerScan counts the statements of the called blocks too.
struct BenchProgram {
  const char* name;
  int lines;
  int statementsPerScan;
  const BenchBlock* blocks;
  size_t blockCount;
  void (*reference)(PlcMemory&);
  void (*fair)(PlcMemory&);
};

// The generated programs use DB 2 with this many words.
inline constexpr int kBenchDbWords = 64;

// A fixed pseudo-random start: inputs, flags and DB 2 filled, DB 2 open.
inline void PrepareMemory(PlcMemory& m) {
  m.ResetAll();
  m.timerListExists = true;
  uint32_t x = 12345;
  auto next = [&x] {
    x = x * 1103515245u + 12345u;
    return static_cast<uint8_t>(x >> 16);
  };
  for (int i = 0; i < 128; ++i) m.inputImage[static_cast<size_t>(i)] = next();
  for (int i = 0; i < PlcMemory::kFlagBytes; ++i) m.flagArea[static_cast<size_t>(i)] = next();
  m.dataBlockList.Create(2, kBenchDbWords);
  for (int16_t& w : m.dataBlockList.Find(2)->words) w = static_cast<int16_t>(next() << 8 | next());
  m.currentDb = 2;
}

// What the process does between two scans: one input byte changes.
inline void NextInputs(PlcMemory& m, uint32_t scan) {
  m.inputImage[scan & 15] = static_cast<uint8_t>(m.inputImage[scan & 15] + 0x35);
}

// The first difference in the state a program can see, or "" when there is none.
inline std::string FirstDifference(const PlcMemory& a, const PlcMemory& b) {
  for (size_t i = 0; i < 128; ++i) {
    if (a.inputImage[i] != b.inputImage[i]) return "EB " + std::to_string(i);
    if (a.outputImage[i] != b.outputImage[i]) return "AB " + std::to_string(i);
  }
  for (size_t i = 0; i < a.flagArea.size(); ++i)
    if (a.flagArea[i] != b.flagArea[i]) return "MB " + std::to_string(i);
  const auto& wa = a.dataBlockList.Find(2)->words;
  const auto& wb = b.dataBlockList.Find(2)->words;
  for (size_t i = 0; i < wa.size(); ++i)
    if (wa[i] != wb[i]) return "DW " + std::to_string(i);
  for (size_t i = 0; i < a.counterTable.size(); ++i) {
    const CounterRecord& x = a.counterTable[i];
    const CounterRecord& y = b.counterTable[i];
    if (x.value != y.value || x.upEdge != y.upEdge || x.downEdge != y.downEdge || x.setEdge != y.setEdge)
      return "Z " + std::to_string(i);
  }
  for (int n = 0; n < TimerList::kSize; ++n) {
    const TimerRecord* x = a.timerList.Find(n);
    const TimerRecord* y = b.timerList.Find(n);
    if (!x != !y) return "T " + std::to_string(n) + " present";
    if (x && (x->kind != y->kind || x->value != y->value || x->ticksLeft != y->ticksLeft ||
              x->timeBase != y->timeBase || x->running != y->running || x->startEdge != y->startEdge ||
              x->enableEdge != y->enableEdge || x->state != y->state))
      return "T " + std::to_string(n);
  }
  if (a.accu1 != b.accu1) return "Accu1";
  if (a.accu2 != b.accu2) return "Accu2";
  if (a.rlo != b.rlo) return "Rlo";
  if (a.firstQuery != b.firstQuery) return "FirstQuery";
  if (a.scanBit != b.scanBit) return "ScanBit";
  if (a.cc1 != b.cc1 || a.cc0 != b.cc0 || a.ov != b.ov) return "condition codes";
  if (a.nestingStack.size() != b.nestingStack.size()) return "NestingStack";
  if (a.errorCode != b.errorCode) return "ErrorCode";
  return {};
}

}  // namespace orvex::bench
