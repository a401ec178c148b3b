// The memory that the interpreter benchmark's generated program runs on, and a
// comparison of two memories, shared by the benchmark and by the test that checks
// the compiled reference against the interpreter.
#pragma once

#include <cstdint>
#include <string>

#include "engine/plc_memory.h"

namespace orvex::bench {

// The generated program uses DB 2 with this many words.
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
