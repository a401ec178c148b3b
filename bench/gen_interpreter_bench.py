#!/usr/bin/env python3
"""Writes bench/interpreter_bench_program.inc: a statement list for the
interpreter benchmark and the same statements as plain C++ (ReferenceScan).

The program mixes bit queries, brackets, OR of AND groups, assignments, loads,
transfers, arithmetic, comparisons and word logic, with operands that never fail
(DB 2 with 64 words is open, see interpreter_bench_fixture.h). The C++ does, per
statement, the memory effects that the interpreter does; bracket and pending-OR
entries live in local variables, as compiled code keeps them, and leave the
nesting stack as the balanced program leaves it (empty).

    python3 bench/gen_interpreter_bench.py  # rewrites the .inc beside this script
"""

import os
import random

SEED = 20240611
MIN_LINES = 1200


class Generator:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.lines = []  # statement list
        self.code = []  # C++ statements of ReferenceScan
        self.stack = []  # generation-time model of NestingStack: (kind, variable)
        self.vars = 0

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
    def load(self):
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

    def transfer(self):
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

    def program(self):
        while len(self.lines) < MIN_LINES:
            if self.chance(0.55):
                self.logic_segment()
            else:
                self.word_segment()


PROLOGUE = """\
// Generated by bench/gen_interpreter_bench.py (seed %d); do not edit.
// kBenchProgram is a statement list of kBenchLines statements; ReferenceScan is
// the same program as plain C++ with the same memory effects per statement, the
// end of the scan cycle included.
#pragma once

#include <cstdint>

#include "engine/plc_memory.h"

namespace orvex::bench {

inline constexpr int kBenchLines = %d;

inline constexpr const char* kBenchProgram =
%s;

namespace reference {

inline int16_t Word(const std::array<uint8_t, 256>& a, int n) {
  return static_cast<int16_t>((a[static_cast<size_t>(n)] << 8) | a[static_cast<size_t>(n) + 1]);
}
inline void SetWord(std::array<uint8_t, 256>& a, int n, int16_t v) {
  a[static_cast<size_t>(n)] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
  a[static_cast<size_t>(n) + 1] = static_cast<uint8_t>(v);
}
inline void Arithmetic(PlcMemory& m, int32_t s) {
  m.accu1 = static_cast<int16_t>(s);
  m.cc1 = s < -32768 || (s > 0 && s <= 32767);
  m.cc0 = (s >= -32768 && s < 0) || s > 32767;
  m.ov = s < -32768 || s > 32767;
}
inline void WordLogic(PlcMemory& m, uint16_t r) {
  m.accu1 = static_cast<int16_t>(r);
  m.cc1 = r != 0;
  m.cc0 = 0;
  m.ov = 0;
}
inline void Compare(PlcMemory& m, bool result) {
  m.rlo = result;
  m.firstQuery = 0;
  m.cc1 = m.accu2 > m.accu1;
  m.cc0 = m.accu2 < m.accu1;
  m.ov = 0;
}

}  // namespace reference

// One scan cycle of kBenchProgram.
[[gnu::noinline]] inline void ReferenceScan(PlcMemory& m) {
  using namespace reference;
%s
  // end of the scan cycle
  m.rlo = 1;
  m.firstQuery = 1;
  m.loadRequired = false;
}

}  // namespace orvex::bench
"""


def main():
    g = Generator(SEED)
    g.program()
    text = "\n".join('    "%s\\n"' % line for line in g.lines)
    out = PROLOGUE % (SEED, len(g.lines), text, "\n".join(g.code))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "interpreter_bench_program.inc")
    with open(path, "w", newline="\n") as f:
        f.write(out)
    print("%d statements written to %s" % (len(g.lines), path))


if __name__ == "__main__":
    main()
