#!/usr/bin/env python3
"""Writes interpreter_bench_program.inc: the statement lists of the
interpreter benchmark and the same statements as plain C++ (one ReferenceScan
per program).

The programs: "mix", bit queries, brackets, OR of AND groups, assignments,
loads, transfers, arithmetic, comparisons and word logic; "mix 10000", the same
kinds of segments to 10,000 statements in another order; and one program per
family: bit logic, loads and transfers, timers, counters, calls, data words and
indirect addressing. No operand ever fails (DB 2 with 64 words is open, see
interpreter_bench_fixture.h). The C++ does, per statement, the memory effects
that the interpreter does; bracket and pending-OR entries live in local
variables, as compiled code keeps them, and leave the nesting stack as the
balanced program leaves it (empty). Timers and counters call the controller's
own timer and counter routines where compiled code would call a run-time
library.

Each program is written twice. ReferenceScan keeps the registers in the
controller's memory and lets the compiler do what it likes: it drops loads
whose value is overwritten and calls out of line for data words. FairScan is
the limit an interpreter can be measured against: the registers live in
locals, data words are read and written in place through the open block's
words, and after every statement a compiler barrier makes its effect happen:
the accumulators and the result of logic operation are in registers and every
load and store of the image areas, the flags and the data words is done.

    python3 bench/gen_interpreter_bench.py OUTPUT.inc

The build runs it into the build tree (bench/programs.cmake); the output
depends on nothing but this script, byte for byte, so every build benchmarks
the same programs.
"""

import os
import re
import random
import sys

SEED = 20240611
MIN_LINES = 1200


REGISTERS = r"\bm\.(accu1|accu2|rlo|firstQuery|scanBit|cc1|cc0|ov|indirectLow|indirectHigh)\b"
# Run-time routines that read or write the registers in the controller's memory.
RUNTIME = r"\b((?:StartOnDelay|ResetTimer|SetCounter|CountEdge)\(m, [^;]*\);)"


def fair(cpp):
    """A ReferenceScan statement as FairScan's: registers in the local r."""
    cpp = re.sub(r"m\.ReadDataWord\((\d+), w\);", r"w = dw[\1];", cpp)
    cpp = re.sub(r"m\.WriteDataWord\((\d+), ([^;]*)\);", r"dw[\1] = \2;", cpp)
    cpp = re.sub(r"\bPB(\d+)\(m\);", r"r = FairPB\1(m, dw, r);", cpp)
    cpp = re.sub(r"\b(Arithmetic|WordLogic|Compare)\(m, ", r"\1(r, ", cpp)
    cpp = re.sub(REGISTERS, r"r.\1", cpp)
    return re.sub(RUNTIME, r"Spill(m, r); \1 r = Fill(m);", cpp)


class Generator:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.lines = []  # statement list
        self.code = []  # C++ statements of ReferenceScan
        self.fair = []  # the same statements for FairScan
        self.stack = []  # generation-time model of NestingStack: (kind, variable)
        self.vars = 0
        self.callees = []  # statements of PB 2, PB 3, ...
        self.executed = 0  # statements of called blocks per scan

    # -- randomness (random() only, so the output does not depend on the
    # -- Python version's integer sampling)
    def below(self, n):
        return int(self.rng.random() * n)

    def chance(self, p):
        return self.rng.random() < p

    def pick(self, items):
        return items[self.below(len(items))]

    def var(self):
        self.vars += 1
        return "v%d" % self.vars

    def emit(self, stl, cpp):
        self.lines.append(stl)
        self.code.append("  // %s\n  %s" % (stl, cpp))
        self.fair.append("  // %s\n  %s\n  Barrier(r);" % (stl, fair(cpp)))

    # -- bit operands
    def query_operand(self):
        kind = self.below(10)
        if kind < 5:
            return "E", self.below(16), self.below(8), "m.inputImage"
        if kind < 7:
            return "A", self.below(16), self.below(8), "m.outputImage"
        return "M", self.below(128), self.below(8), "m.flagArea"

    def output_operand(self):
        if self.chance(0.5):
            return "A", self.below(16), self.below(8), "m.outputImage"
        return "M", 64 + self.below(64), self.below(8), "m.flagArea"

    def resolve_pending(self):
        """The pending-OR step of O/ON queries, outputs and a bare O."""
        if self.stack and self.stack[-1][0] == "O":
            v = self.stack.pop()[1]
            return " m.scanBit = %s; m.rlo = m.rlo | %s;" % (v, v)
        return ""

    def query(self, mnemonic):
        area, byte, bit, array = self.query_operand()
        neg = mnemonic in ("UN", "ON")
        orq = mnemonic in ("O", "ON")
        b = "s ^ 1" if neg else "s"
        combine = "m.rlo | b" if orq else "m.rlo & b"
        cpp = ("{ const uint8_t s = (%s[%d] >> %d) & 1; m.scanBit = s; const uint8_t b = %s; "
               "m.rlo = m.firstQuery ? b : (%s); m.firstQuery = 0;%s }"
               % (array, byte, bit, b, combine, self.resolve_pending() if orq else ""))
        self.emit("%s %s %d.%d" % (mnemonic, area, byte, bit), cpp)

    def bracket(self):
        opener = self.pick(["U(", "O("])
        v = self.var()
        neutral = "1" if opener == "U(" else "0"
        self.emit(opener, "const uint8_t %s = m.firstQuery ? %s : m.rlo; m.firstQuery = 1;" % (v, neutral))
        self.stack.append((opener, v))
        for i in range(2 + self.below(3)):
            self.query("U" if i == 0 else self.pick(["U", "UN", "O", "ON"]))
        kind, v = self.stack.pop()
        assert kind == opener
        op = "&" if opener == "U(" else "|"
        self.emit(")", "m.firstQuery = 0; m.rlo = m.rlo %s %s;" % (op, v))

    def group(self):
        for i in range(1 + self.below(4)):
            if self.chance(0.2):
                self.bracket()
            else:
                self.query(self.pick(["U", "UN"]) if i == 0 else self.pick(["U", "U", "UN", "O", "ON"]))

    def output(self):
        mnemonic = self.pick(["=", "=", "S", "R"])
        area, byte, bit, array = self.output_operand()
        head = "m.firstQuery = 1;" + self.resolve_pending()
        target = "%s[%d]" % (array, byte)
        if mnemonic == "=":
            body = ("%s = static_cast<uint8_t>(m.rlo ? (%s | %d) : (%s & %d));"
                    % (target, target, 1 << bit, target, 0xFF ^ (1 << bit)))
        elif mnemonic == "S":
            body = "if (m.rlo) %s = static_cast<uint8_t>(%s | %d);" % (target, target, 1 << bit)
        else:
            body = "if (m.rlo) %s = static_cast<uint8_t>(%s & %d);" % (target, target, 0xFF ^ (1 << bit))
        self.emit("%s %s %d.%d" % (mnemonic, area, byte, bit), head + " " + body)

    def logic_segment(self):
        groups = 1 + (self.below(3) if self.chance(0.4) else 0)
        for g in range(groups):
            if g > 0:
                pending = self.resolve_pending()
                v = self.var()
                self.emit("O", ("%s const uint8_t %s = m.rlo; m.firstQuery = 1;" % (pending, v)).strip())
                self.stack.append(("O", v))
            self.group()
        for _ in range(1 + self.below(2)):
            self.output()
        assert not self.stack

    # -- word statements
    def load(self, data_words=True):
        kind = self.below(8)
        while kind == 6 and not data_words:
            kind = self.below(8)
        if kind == 0:
            n = self.below(16)
            self.emit("L EB %d" % n, "m.accu2 = m.accu1; m.accu1 = m.inputImage[%d];" % n)
        elif kind == 1:
            n = self.below(256)
            self.emit("L MB %d" % n, "m.accu2 = m.accu1; m.accu1 = m.flagArea[%d];" % n)
        elif kind == 2:
            n = self.below(15)
            self.emit("L EW %d" % n, "m.accu2 = m.accu1; m.accu1 = Word(m.inputImage, %d);" % n)
        elif kind == 3:
            n = self.below(255)
            self.emit("L MW %d" % n, "m.accu2 = m.accu1; m.accu1 = Word(m.flagArea, %d);" % n)
        elif kind == 4:
            n = self.below(65536) - 32768
            self.emit("L KF %d" % n, "m.accu2 = m.accu1; m.accu1 = %d;" % n)
        elif kind == 5:
            n = self.below(65536)
            self.emit("L KH %04X" % n, "m.accu2 = m.accu1; m.accu1 = static_cast<int16_t>(0x%04X);" % n)
        elif kind == 6:
            n = self.below(64)
            self.emit("L DW %d" % n, "{ int16_t w; m.ReadDataWord(%d, w); m.accu2 = m.accu1; m.accu1 = w; }" % n)
        else:
            n = self.below(1000)
            self.emit("L KZ %d" % n, "m.accu2 = m.accu1; m.accu1 = 0x%X;" % int(str(n), 16))

    def transfer(self, data_words=True):
        kind = self.below(5)
        while kind == 4 and not data_words:
            kind = self.below(5)
        if kind == 0:
            n = 16 + self.below(16)
            self.emit("T AB %d" % n, "m.outputImage[%d] = static_cast<uint8_t>(m.accu1);" % n)
        elif kind == 1:
            n = 128 + self.below(128)
            self.emit("T MB %d" % n, "m.flagArea[%d] = static_cast<uint8_t>(m.accu1);" % n)
        elif kind == 2:
            n = 128 + self.below(127)
            self.emit("T MW %d" % n, "SetWord(m.flagArea, %d, m.accu1);" % n)
        elif kind == 3:
            n = 16 + self.below(15)
            self.emit("T AW %d" % n, "SetWord(m.outputImage, %d, m.accu1);" % n)
        else:
            n = self.below(64)
            self.emit("T DW %d" % n, "m.WriteDataWord(%d, m.accu1);" % n)

    def compute(self):
        kind = self.below(12)
        if kind < 2:
            self.emit("+F", "Arithmetic(m, int32_t{m.accu1} + int32_t{m.accu2});")
        elif kind < 4:
            self.emit("-F", "Arithmetic(m, int32_t{m.accu2} - int32_t{m.accu1});")
        elif kind < 7:
            mnemonic, op = self.pick([("UW", "&"), ("OW", "|"), ("XOW", "^")])
            self.emit(mnemonic, "WordLogic(m, static_cast<uint16_t>(m.accu2 %s m.accu1));" % op)
        elif kind == 7:
            self.emit("KEW", "m.accu1 = static_cast<int16_t>(~m.accu1);")
        elif kind == 8:
            n = self.below(16)
            if self.chance(0.5):
                self.emit("SLW %d" % n, "m.accu1 = static_cast<int16_t>(static_cast<uint16_t>(m.accu1) << %d);" % n)
            else:
                self.emit("SRW %d" % n, "m.accu1 = static_cast<int16_t>(static_cast<uint16_t>(m.accu1) >> %d);" % n)
        elif kind == 9:
            n = self.below(256)
            sign = "+" if self.chance(0.5) else "-"
            self.emit("%s %d" % ("I" if sign == "+" else "D", n),
                      "m.accu1 = static_cast<int16_t>((m.accu1 & 0xFF00) | ((m.accu1 %s %d) & 0xFF));" % (sign, n))
        elif kind == 10:
            n = self.below(65536) - 32768
            self.emit("ADD KF %d" % n, "m.accu1 = static_cast<int16_t>(m.accu1 + %d);" % n)
        else:
            self.emit("TAK", "{ const int16_t a = m.accu1; m.accu1 = m.accu2; m.accu2 = a; }")

    def comparison(self):
        mnemonic, op = self.pick([("!=F", "=="), ("><F", "!="), (">F", ">"), (">=F", ">="), ("<F", "<"), ("<=F", "<=")])
        self.emit(mnemonic, "Compare(m, m.accu2 %s m.accu1);" % op)
        for _ in range(self.below(3)):
            self.query(self.pick(["U", "UN", "O", "ON"]))
        self.output()

    def word_segment(self):
        self.load()
        for _ in range(1 + self.below(5)):
            kind = self.below(10)
            if kind < 3:
                self.load()
            elif kind < 5:
                self.transfer()
            elif kind < 9:
                self.compute()
            else:
                self.comparison()
        if self.chance(0.7):
            self.transfer()

    # -- operands the families below name explicitly
    def query_with(self, mnemonic, operand, bit_expr):
        """A query of `operand` whose bit the C++ expression gives."""
        neg = mnemonic in ("UN", "ON")
        orq = mnemonic in ("O", "ON")
        b = "s ^ 1" if neg else "s"
        combine = "m.rlo | b" if orq else "m.rlo & b"
        cpp = ("{ const uint8_t s = %s; m.scanBit = s; const uint8_t b = %s; "
               "m.rlo = m.firstQuery ? b : (%s); m.firstQuery = 0;%s }"
               % (bit_expr, b, combine, self.resolve_pending() if orq else ""))
        self.emit("%s %s" % (mnemonic, operand), cpp)

    def simple_group(self):
        """One AND group of input queries that leaves a logic string open."""
        for i in range(1 + self.below(3)):
            self.query(self.pick(["U", "UN"]) if i == 0 else self.pick(["U", "UN", "O", "ON"]))

    # -- timers: starts of on-delay timers, their outputs, loads and resets
    def timer_segment(self):
        n = self.below(64)
        self.simple_group()
        value, base = 1 + self.below(999), self.below(4)
        bcd = int(str(value), 16)
        self.emit("L KT %d.%d" % (value, base), "m.accu2 = m.accu1; m.accu1 = static_cast<int16_t>(0x%X);"
                  % (base << 12 | bcd))
        self.emit("SE T %d" % n, "StartOnDelay(m, %d);" % n)
        kind = self.below(3)
        if kind == 0:
            self.query_with(self.pick(["U", "UN"]), "T %d" % n, "TimerOutput(m, %d)" % n)
            self.output()
        elif kind == 1:
            self.emit("L T %d" % n, "m.accu2 = m.accu1; m.accu1 = TimerValue(m, %d);" % n)
            self.transfer()
        else:
            self.simple_group()
            self.emit("R T %d" % n, "m.firstQuery = 1;%s ResetTimer(m, %d);" % (self.resolve_pending(), n))

    # -- counters: edges up and down, set, outputs and loads
    def counter_segment(self):
        n = self.below(64)
        kind = self.below(5)
        if kind < 2:
            self.simple_group()
            up = kind == 0
            self.emit("%s Z %d" % ("ZV" if up else "ZR", n),
                      "m.firstQuery = 1;%s CountEdge(m, %d, %s);"
                      % (self.resolve_pending(), n, "true" if up else "false"))
        elif kind == 2:
            self.query_with(self.pick(["U", "UN"]), "Z %d" % n, "CounterOutput(m.counterTable[%d])" % n)
            self.output()
        elif kind == 3:
            self.emit("L Z %d" % n, "m.accu2 = m.accu1; m.accu1 = m.counterTable[%d].value;" % n)
            self.transfer()
        else:
            self.simple_group()
            value = self.below(1000)
            self.emit("L KZ %d" % value, "m.accu2 = m.accu1; m.accu1 = 0x%X;" % int(str(value), 16))
            self.emit("S Z %d" % n, "m.firstQuery = 1;%s SetCounter(m, %d);" % (self.resolve_pending(), n))

    # -- loads and transfers of bytes, words and constants only
    def load_transfer_segment(self):
        for _ in range(2 + self.below(4)):
            if self.chance(0.6):
                self.load(data_words=False)
            else:
                self.transfer(data_words=False)

    # -- data words: loads, transfers and arithmetic on DB 2
    def data_word_segment(self):
        for _ in range(2 + self.below(4)):
            kind = self.below(10)
            n = self.below(64)
            if kind < 4:
                self.emit("L DW %d" % n,
                          "{ int16_t w; m.ReadDataWord(%d, w); m.accu2 = m.accu1; m.accu1 = w; }" % n)
            elif kind < 7:
                self.emit("T DW %d" % n, "m.WriteDataWord(%d, m.accu1);" % n)
            elif kind < 9:
                self.compute()
            else:
                self.emit("L KF %d" % (n - 32), "m.accu2 = m.accu1; m.accu1 = %d;" % (n - 32))

    # -- indirect addressing: B MW n / B DW n before flag bytes and bits
    def pointer(self):
        if self.chance(0.7):
            n = self.below(255)
            self.emit("B MW %d" % n, "m.indirectLow = m.flagArea[%d]; m.indirectHigh = 0;" % n)
        else:
            n = self.below(64)
            self.emit("B DW %d" % n, "{ int16_t w; m.ReadDataWord(%d, w); m.indirectLow = "
                      "static_cast<uint8_t>(w); m.indirectHigh = static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8); }" % n)

    def indirect_segment(self):
        kind = self.below(3)
        if kind == 0:
            for i in range(1 + self.below(3)):
                self.pointer()
                self.query_with(self.pick(["U", "UN"]) if i == 0 else self.pick(["U", "UN", "O", "ON"]), "M 0.0",
                                "(m.flagArea[m.indirectLow] >> (m.indirectHigh % 8)) & 1")
            self.output()
        elif kind == 1:
            self.pointer()
            self.emit("L MB 0", "m.accu2 = m.accu1; m.accu1 = m.flagArea[m.indirectLow];")
            self.transfer()
        else:
            self.load()
            self.pointer()
            self.emit("T MB 0", "m.flagArea[m.indirectLow] = static_cast<uint8_t>(m.accu1);")

    # -- calls: SPA PB n of blocks generated beside the main block
    def call_segment(self):
        n = 2 + self.below(len(self.callees))
        self.emit("SPA PB %d" % n, "m.firstQuery = 1; PB%d(m);" % n)
        self.executed += self.callees[n - 2]

    def program(self, segments=None, min_lines=None):
        """Segments as (weight, method) until min_lines; the mix by default."""
        if segments is None:
            while len(self.lines) < (min_lines or MIN_LINES):
                if self.chance(0.55):
                    self.logic_segment()
                else:
                    self.word_segment()
            return
        total = sum(w for w, _ in segments)
        while len(self.lines) < min_lines:
            x = self.rng.random() * total
            for w, method in segments:
                x -= w
                if x < 0:
                    method()
                    break
            else:
                segments[-1][1]()


COMMON = """\
// Generated by bench/gen_interpreter_bench.py; do not edit.
// For each program of kBenchPrograms: its statement list (with the blocks it
// calls), ReferenceScan, the same program as plain C++ with the same memory
// effects per statement, the end of the scan cycle included, and FairScan, the
// same again with the registers in locals and a compiler barrier after every
// statement.
#pragma once

#include <cstdint>

#include "bench/interpreter_bench_fixture.h"
#include "memory/plc_memory.h"
#include "engine/timers.h"

namespace orvex::bench {

// The helpers are inlined by force: in a unit as large as this one the
// compiler's growth limits would otherwise leave calls in the compiled scans.
namespace reference {

[[gnu::always_inline]] inline int16_t Word(const std::array<uint8_t, 256>& a, int n) {
  return static_cast<int16_t>((a[static_cast<size_t>(n)] << 8) | a[static_cast<size_t>(n) + 1]);
}
[[gnu::always_inline]] inline void SetWord(std::array<uint8_t, 256>& a, int n, int16_t v) {
  a[static_cast<size_t>(n)] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
  a[static_cast<size_t>(n) + 1] = static_cast<uint8_t>(v);
}
// The condition codes of arithmetic, word logic and comparisons, on the
// controller's memory (ReferenceScan) or on FairScan's registers alike.
template <typename R>
[[gnu::always_inline]] inline void Arithmetic(R& r, int32_t s) {
  r.accu1 = static_cast<int16_t>(s);
  r.cc1 = s < -32768 || (s > 0 && s <= 32767);
  r.cc0 = (s >= -32768 && s < 0) || s > 32767;
  r.ov = s < -32768 || s > 32767;
}
template <typename R>
[[gnu::always_inline]] inline void WordLogic(R& r, uint16_t v) {
  r.accu1 = static_cast<int16_t>(v);
  r.cc1 = v != 0;
  r.cc0 = 0;
  r.ov = 0;
}
template <typename R>
[[gnu::always_inline]] inline void Compare(R& r, bool result) {
  r.rlo = result;
  r.firstQuery = 0;
  r.cc1 = r.accu2 > r.accu1;
  r.cc0 = r.accu2 < r.accu1;
  r.ov = 0;
}
// SE T n: the on-delay timer's start rule.
inline void StartOnDelay(PlcMemory& m, int n) {
  m.firstQuery = 1;
  TimerRecord* t = m.timerList.Find(n);
  if (!t) {
    TimerRecord fresh;
    fresh.number = static_cast<int16_t>(n);
    fresh.kind = TimerKind::OnDelay;
    m.timerList.Store(fresh);
    t = m.timerList.Find(n);
  }
  const auto start = [&] {
    if (!StartTimer(m, *t)) return false;
    t->running = 1;
    t->startEdge = 1;
    return true;
  };
  if (t->state == TimerState::Elapsed && t->enableEdge && !t->running && !start()) return;
  if (!m.rlo) {
    t->running = 0;
    t->startEdge = 0;
  } else if (!t->startEdge) {
    start();
  }
}
[[gnu::always_inline]] inline int16_t TimerValue(const PlcMemory& m, int n) {
  const TimerRecord* t = m.timerList.Find(n);
  return t && t->running ? t->value : 0;
}
// ZV Z n and ZR Z n after the end of the logic string: one count per rising edge.
[[gnu::always_inline]] inline void CountEdge(PlcMemory& m, int n, bool up) {
  CounterRecord& z = m.counterTable[static_cast<size_t>(n)];
  uint8_t& edge = up ? z.upEdge : z.downEdge;
  if (!m.rlo) {
    edge = 0;
    return;
  }
  if (edge) return;
  if (up && z.value < 999) ++z.value;
  if (!up && z.value > 0) --z.value;
  edge = 1;
}


// FairScan's registers: locals of the scan, in the controller's memory only
// around the run-time routines (Spill before, Fill after).
struct Registers {
  int16_t accu1, accu2;
  uint8_t rlo, firstQuery, scanBit, cc1, cc0, ov, indirectLow, indirectHigh;
};
[[gnu::always_inline]] inline Registers Fill(const PlcMemory& m) {
  return {m.accu1, m.accu2, m.rlo, m.firstQuery, m.scanBit, m.cc1, m.cc0, m.ov, m.indirectLow, m.indirectHigh};
}
[[gnu::always_inline]] inline void Spill(PlcMemory& m, const Registers& r) {
  m.accu1 = r.accu1;
  m.accu2 = r.accu2;
  m.rlo = r.rlo;
  m.firstQuery = r.firstQuery;
  m.scanBit = r.scanBit;
  m.cc1 = r.cc1;
  m.cc0 = r.cc0;
  m.ov = r.ov;
  m.indirectLow = r.indirectLow;
  m.indirectHigh = r.indirectHigh;
}
// After every statement: the accumulators and the result of logic operation
// are worked out into registers, and every store to memory so far is done and
// every load after it is done again, so no statement's work can be dropped or
// merged with the next one's.
[[gnu::always_inline]] inline void Barrier(Registers& r) {
  asm volatile("" : "+r"(r.accu1), "+r"(r.accu2), "+r"(r.rlo) : : "memory");
}
// The open data block's words, found once per scan as compiled code would.
inline int16_t* OpenDataWords(PlcMemory& m) { return m.dataBlockList.Find(m.currentDb)->words.data(); }

}  // namespace reference
"""

PROGRAM = """
namespace %(ns)s {

using namespace reference;

%(callees)s
// One scan cycle of the main block.
[[gnu::noinline]] inline void ReferenceScan(PlcMemory& m) {
%(code)s
  // end of the scan cycle
  m.rlo = 1;
  m.firstQuery = 1;
  m.loadRequired = false;
}

%(fair_callees)s
// The same scan cycle with the registers in locals and a barrier after every
// statement. Aligned so that its speed does not depend on where the linker puts it.
[[gnu::noinline, gnu::aligned(64)]] inline void FairScan(PlcMemory& m) {
  [[maybe_unused]] int16_t* const dw = OpenDataWords(m);
  Registers r = Fill(m);
%(fair)s
  // end of the scan cycle
  r.rlo = 1;
  r.firstQuery = 1;
  Spill(m, r);
  m.loadRequired = false;
}

inline const BenchBlock kBlocks[] = {
%(blocks)s
};

}  // namespace %(ns)s
"""

CALLEE = """[[gnu::noinline]] inline void PB%(n)d(PlcMemory& m) {
%(code)s
}

"""

FAIR_CALLEE = """[[gnu::noinline, gnu::aligned(64)]] inline Registers FairPB%(n)d(PlcMemory& m, int16_t* const dw, Registers r) {
  (void)dw;
%(code)s
  return r;
}

"""


def text(lines):
    return "\n".join('    "%s\\n"' % line for line in lines)


def main():
    out = [COMMON]
    table = []

    def add(name, ns, g, callees=()):
        blocks = ["    {'O', 1, %d,\n%s},\n" % (len(g.lines), text(g.lines))]
        callee_code = ""
        fair_callees = ""
        for n, c in callees:
            blocks.append("    {'P', %d, %d,\n%s},\n" % (n, len(c.lines), text(c.lines)))
            callee_code += CALLEE % {"n": n, "code": "\n".join(c.code)}
            fair_callees += FAIR_CALLEE % {"n": n, "code": "\n".join(c.fair)}
        out.append(PROGRAM % {"ns": ns, "callees": callee_code, "code": "\n".join(g.code),
                              "fair_callees": fair_callees, "fair": "\n".join(g.fair),
                              "blocks": "".join(blocks)})
        table.append('    {"%s", %d, %d, %s::kBlocks, std::size(%s::kBlocks), &%s::ReferenceScan, &%s::FairScan},'
                     % (name, len(g.lines), len(g.lines) + g.executed, ns, ns, ns, ns))

    # The mix: its seed and generation are kept, so that its figures stay
    # comparable from version to version.
    g = Generator(SEED)
    g.program()
    add("mix", "mix", g)

    g = Generator(SEED + 1)
    g.program([(0.55, g.logic_segment), (0.45, g.word_segment)], 10000)
    add("mix 10000", "mix10000", g)

    families = [
        ("bit logic", "bit_logic", lambda g: [(1, g.logic_segment)]),
        ("loads and transfers", "load_transfer", lambda g: [(1, g.load_transfer_segment)]),
        ("timers", "timers", lambda g: [(1, g.timer_segment)]),
        ("counters", "counters", lambda g: [(1, g.counter_segment)]),
        ("data words", "data_words", lambda g: [(1, g.data_word_segment)]),
        ("indirect", "indirect", lambda g: [(1, g.indirect_segment)]),
    ]
    for i, (name, ns, segments) in enumerate(families):
        g = Generator(SEED + 10 + i)
        g.program(segments(g), MIN_LINES)
        add(name, ns, g)

    # Calls: the main block calls four blocks of about 40 statements each.
    callees = []
    for k in range(4):
        c = Generator(SEED + 30 + k)
        c.program([(0.55, c.logic_segment), (0.45, c.word_segment)], 40)
        c.emit("BE", "m.firstQuery = 1;")
        callees.append((2 + k, c))
    g = Generator(SEED + 40)
    g.callees = [len(c.lines) for _, c in callees]
    g.program([(1, g.call_segment), (1, g.logic_segment), (1, g.word_segment)], 600)
    add("calls", "calls", g, callees)

    out.append("\ninline const BenchProgram kBenchPrograms[] = {\n%s\n};\n\n}  // namespace orvex::bench\n"
               % "\n".join(table))
    if len(sys.argv) != 2:
        sys.exit("usage: gen_interpreter_bench.py OUTPUT.inc")
    path = sys.argv[1]
    # Written beside and renamed, so that a build stopped halfway leaves no
    # truncated file that looks up to date.
    partial = path + ".part"
    with open(partial, "w", newline="\n") as f:
        f.write("".join(out))
    os.replace(partial, path)


if __name__ == "__main__":
    main()
