// The straight form of a decoded line: what the execution loop's fast path runs.
// A line has one when its statement can neither jump nor end a block, cannot
// fail for any reason decoding can see, and needs nothing beyond the registers,
// the bracket stack, the input, output and flag bytes and the open data block.
// Every other line (timers, counters, jumps, calls, block ends, B, statements
// whose operands have to be checked at run time, lines with a comment error or a
// breakpoint) runs through the plain path, one statement at a time with every
// check: that path is the reference, and the straight form only ever leaves the
// same state as it would.
#pragma once

#include <cstdint>
#include <vector>

#include "blocks/block_store.h"
#include "blocks/code.h"

namespace orvex {

// The straight operations, listed with their meanings in blocks/statements.def,
// the six most common first: the loop reaches them through compares and the
// rest through a switch. Each of the six has one body without a branch on its
// line's fields: in a long program the processor cannot learn which line comes
// next, and every such branch would be one more to mispredict.
enum class StraightKind : uint8_t {
#define ORVEX_STRAIGHT(kind, meaning) kind,
#include "blocks/statements.def"
#undef ORVEX_STRAIGHT
};

struct StraightCode {
  StraightKind kind = StraightKind::Plain;
  // Queries: the bit number. Output: the bits an Rlo of 1 sets (=, S).
  uint8_t bit = 0;
  // Queries: 1 for UN and ON. Output: the bits cleared whatever the Rlo (=).
  // Load and Transfer: kWord. Compare: CompareOutcomes; WordLogic:
  // CombinationParts.
  uint8_t flags = 0;
  static constexpr uint8_t kWord = 1;
  // Output: the bits an Rlo of 1 clears (R).
  uint8_t clearMask = 0;
  // The operand: the byte's offset from the start of PlcMemory::inputImage
  // (the input, output and flag areas follow each other, 256 bytes each), a
  // data word's number, a constant's bits, or a count.
  uint16_t operand = 0;
  // How many straight lines follow each other from this one, this one
  // included, capped at kMaxRun; 0 for a line the plain path runs, whose form
  // is then Plain, so that the run loop stops there. The block's last line
  // never counts, so that the plain path always runs the end of a block. Kept
  // in step with the line's breakpoint.
  uint16_t run = 0;
  static constexpr uint16_t kMaxRun = 0xFFFF;
};
static_assert(sizeof(StraightCode) == 8);

// A comparison as the set of outcomes it holds for (Accu2 below, equal to or
// above Accu1), and a word combination as the parts of the result it takes (the
// common bits, the differing bits): both run without a branch on the operation.
enum CompareOutcome : uint8_t { kBelow = 1, kEqual = 2, kAbove = 4 };
enum CombinationPart : uint8_t { kCommonBits = 1, kDifferingBits = 2 };
// What an output does to its bit: set it or clear it when the Rlo is 1, clear
// it whatever the Rlo (= is the first and the last).
enum OutputEffect : uint8_t { kSetsOnOne = 1, kClearsOnOne = 2, kClearsAlways = 4 };

// The byte offsets of the three areas a straight operand reaches.
inline constexpr int kStraightAreaBytes = PlcMemory::kImageBytes;
static_assert(PlcMemory::kFlagBytes == kStraightAreaBytes);

// The straight form of one line, without its run.
StraightCode StraightFormOf(const Code& code);

// Fills the runs of every line from the forms and the breakpoints.
void CountStraightRuns(const std::vector<Code>& codes, std::vector<StraightCode>& straight);

// Recounts the runs after line `index` (0-based) changed its breakpoint: only
// that line and the ones before it in its run change.
void RecountStraightRuns(const std::vector<Code>& codes, std::vector<StraightCode>& straight,
                         size_t index);

// The straight forms of a block's lines, kept with the block (BlockRecord::
// Attach) and recounted when a breakpoint changes. The only DerivedLines there
// are.
class StraightLines final : public DerivedLines {
 public:
  explicit StraightLines(const BlockRecord& block);
  void BreakpointChanged(const std::vector<Code>& codes, size_t index) override;
  const StraightCode* Data() const { return lines_.data(); }

 private:
  std::vector<StraightCode> lines_;
  bool plainOnly_ = false;  // BlockRecord::DropDirectOperands
};

const StraightCode* AttachStraightLines(const BlockRecord& block);

// The straight forms of the block's lines, in line order (line 1 first),
// derived the first time the block runs; empty for a block without lines.
inline const StraightCode* StraightLinesOf(const BlockRecord& block) {
  if (const DerivedLines* derived = block.Derived()) [[likely]]
    return static_cast<const StraightLines*>(derived)->Data();
  return AttachStraightLines(block);
}

}  // namespace orvex
