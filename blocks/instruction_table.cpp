/*
 * Holds the instruction table in key order and finds the entry whose key a statement text begins
 * with. At compile time each key is packed into a 56-bit number with a mask for its compare
 * length, in an array parallel to the table. A lookup packs the text once and then runs a binary
 * search on integers; the position found in the packed keys is also the position of the entry
 * returned. All of this data is constant, so lookups need no setup and no locking. A new row
 * belongs in its sorted place, with kInstructionCount raised to match.
 */
#include "blocks/instruction_table.h"

#include <array>
#include <cstdint>

namespace orvex {

namespace {

// In ascending byte order of the keys, which the binary search depends on. Columns
// as in the header: mnemonic, operand type, code, length, class, compare length.
constexpr InstructionEntry kTable[kInstructionCount] = {
    "!=F     2180     2 -- 4",  //   1
    ")       BF00     2 -- 2",  //   2
    "***     10FF     2 -- 4",  //   3
    "+F      7900     2 -- 3",  //   4
    "-F      5900     2 -- 3",  //   5
    "<=F     21C0     2 -- 4",  //   6
    "<F      2140     2 -- 3",  //   7
    "=   A   D880     2 ab 6",  //   8
    "=   E   D800     2 ab 6",  //   9
    "=   M   9800     2 ab 6",  //  10
    "==      1F00     2 cc 3",  //  11
    "=F      2180     2 -- 3",  //  12
    "><F     2160     2 -- 4",  //  13
    ">=F     21A0     2 -- 4",  //  14
    ">F      2120     2 -- 3",  //  15
    "A   DB  2000     2 ff 7",  //  16
    "ADD BF  5000     2 ee 7",  //  17
    "ADD KF  58000000 4 ee 7",  //  18
    "AF      0880     2 -- 3",  //  19
    "AS      0800     2 -- 3",  //  20
    "B   =   7600     2 cc 6",  //  21
    "B   DW  6E00     2 gg 7",  //  22
    "B   MW  4E00     2 gg 7",  //  23
    "BE      6500     2 -- 3",  //  24
    "BEA     6501     2 -- 4",  //  25
    "BEB     0500     2 -- 4",  //  26
    "BI      7E00     2 -- 3",  //  27
    "BLD 130 1082     2 -- 7",  //  28
    "BLD 131 1083     2 -- 7",  //  29
    "BLD 132 1084     2 -- 7",  //  30
    "BLD 133 1085     2 -- 7",  //  31
    "BLD 255 10FF     2 -- 7",  //  32
    "D       1900     2 nn 2",  //  33
    "E   DB  78050000 4 ff 7",  //  34
    "FR  =   0600     2 cc 6",  //  35
    "FR  T   0400     2 dd 6",  //  36
    "FR  Z   4400     2 oo 6",  //  37
    "I       1100     2 nn 2",  //  38
    "KEW     0100     2 -- 4",  //  39
    "KZW     0900     2 -- 4",  //  40
    "L   =   4600     2 cc 6",  //  41
    "L   AB  4A80     2 aa 7",  //  42
    "L   AW  5280     2 aa 7",  //  43
    "L   BS  6200     2 gg 7",  //  44
    "L   DL  2200     2 gg 7",  //  45
    "L   DR  2A00     2 gg 7",  //  46
    "L   DW  3200     2 gg 7",  //  47
    "L   EB  4A00     2 aa 7",  //  48
    "L   EW  5200     2 aa 7",  //  49
    "L   KB  2800     2 ee 7",  //  50
    "L   KC  30100000 4 ee 7",  //  51
    "L   KF  30040000 4 ee 7",  //  52
    "L   KH  30400000 4 ee 7",  //  53
    "L   KM  30800000 4 ee 7",  //  54
    "L   KT  30020000 4 ee 7",  //  55
    "L   KY  30200000 4 ee 7",  //  56
    "L   KZ  30010000 4 ee 7",  //  57
    "L   MB  0A00     2 aa 7",  //  58
    "L   MW  1200     2 aa 7",  //  59
    "L   PB  7200     2 dd 7",  //  60
    "L   PW  7A00     2 aa 7",  //  61
    "L   T   0200     2 dd 6",  //  62
    "L   Z   4200     2 oo 6",  //  63
    "LC  =   0E00     2 cc 6",  //  64
    "LC  T   0C00     2 dd 6",  //  65
    "LC  Z   4C00     2 oo 6",  //  66
    "LIR     4000     2 -k 4",  //  67
    "LW  =   3F00     2 cc 6",  //  68
    "NOP 0   0000     2 -- 6",  //  69
    "NOP 1   FFFF     2 -- 6",  //  70
    "O       FB00     2 -- 6",  //  71
    "O   =   0F00     2 cc 6",  //  72
    "O   A   C880     2 ab 6",  //  73
    "O   E   C800     2 ab 6",  //  74
    "O   M   8800     2 ab 6",  //  75
    "O   T   F900     2 dd 6",  //  76
    "O   Z   B900     2 oo 6",  //  77
    "O(      BB00     2 -- 3",  //  78
    "ON  =   2F00     2 cc 6",  //  79
    "ON  A   E880     2 ab 6",  //  80
    "ON  E   E800     2 ab 6",  //  81
    "ON  M   A800     2 ab 6",  //  82
    "ON  T   FD00     2 dd 6",  //  83
    "ON  Z   BD00     2 oo 6",  //  84
    "OW      4900     2 -- 3",  //  85
    "P   BS  7057C000 4 bg 7",  //  86
    "P   D   7046C000 4 bg 6",  //  87
    "P   T   7025C000 4 bd 6",  //  88
    "P   Z   7015C000 4 oo 6",  //  89
    "PN  BS  70578000 4 bg 7",  //  90
    "PN  D   70468000 4 bg 6",  //  91
    "PN  T   70258000 4 bd 6",  //  92
    "PN  Z   70158000 4 oo 6",  //  93
    "R   A   F080     2 ab 6",  //  94
    "R   E   F000     2 ab 6",  //  95
    "R   M   B000     2 ab 6",  //  96
    "R   T   3C00     2 dd 6",  //  97
    "R   Z   7C00     2 oo 6",  //  98
    "RB  =   3700     2 cc 6",  //  99
    "RD  =   3E00     2 cc 6",  // 100
    "RU  BS  70570000 4 bg 7",  // 101
    "RU  D   70460000 4 bg 6",  // 102
    "RU  T   70250000 4 bd 6",  // 103
    "RU  Z   70150000 4 oo 6",  // 104
    "S   =   1700     2 cc 6",  // 105
    "S   A   D080     2 ab 6",  // 106
    "S   E   D000     2 ab 6",  // 107
    "S   M   9000     2 ab 6",  // 108
    "S   Z   5C00     2 oo 6",  // 109
    "SA  T   1400     2 dd 6",  // 110
    "SAR =   1600     2 cc 6",  // 111
    "SE  =   2600     2 cc 6",  // 112
    "SE  T   2400     2 dd 6",  // 113
    "SI  =   3600     2 cc 6",  // 114
    "SI  T   3400     2 gg 6",  // 115
    "SLW     6100     2 hh 4",  // 116
    "SPA =   2D00     2 ii 6",  // 117
    "SPA FB  3D00     2 ff 7",  // 118
    "SPA OB  6D00     2 ff 7",  // 119
    "SPA PB  7500     2 ff 7",  // 120
    "SPA SB  7D00     2 ff 7",  // 121
    "SPB =   FA00     2 ii 6",  // 122
    "SPB FB  1D00     2 ff 7",  // 123
    "SPB OB  4D00     2 ff 7",  // 124
    "SPB PB  5500     2 ff 7",  // 125
    "SPB SB  5D00     2 ff 7",  // 126
    "SPM =   2500     2 ii 6",  // 127
    "SPN =   3500     2 ii 6",  // 128
    "SPO =   0D00     2 ii 6",  // 129
    "SPP =   1500     2 ii 6",  // 130
    "SPR     700B0000 4 mm 4",  // 131
    "SPZ =   4500     2 ii 6",  // 132
    "SRW     6900     2 hh 4",  // 133
    "SS  T   2C00     2 dd 6",  // 134
    "SSV =   2E00     2 cc 6",  // 135
    "STP     7003     2 -- 4",  // 136
    "STS     7000     2 -- 4",  // 137
    "SU  BS  70574000 4 bg 7",  // 138
    "SU  D   70464000 4 bg 6",  // 139
    "SU  T   70254000 4 bd 6",  // 140
    "SU  Z   70154000 4 oo 6",  // 141
    "SV  T   1C00     2 dd 6",  // 142
    "SVZ =   1E00     2 cc 6",  // 143
    "T   =   6600     2 cc 6",  // 144
    "T   AB  4B80     2 aa 7",  // 145
    "T   AW  5380     2 aa 7",  // 146
    "T   BS  6300     2 gg 7",  // 147
    "T   DL  2300     2 gg 7",  // 148
    "T   DR  2B00     2 gg 7",  // 149
    "T   DW  3300     2 gg 7",  // 150
    "T   EB  4B00     2 aa 7",  // 151
    "T   EW  5300     2 aa 7",  // 152
    "T   MB  0B00     2 aa 7",  // 153
    "T   MW  1300     2 aa 7",  // 154
    "T   PB  7300     2 dd 7",  // 155
    "T   PW  7B00     2 aa 7",  // 156
    "TAK     7002     2 -- 4",  // 157
    "TIR     4800     2 -k 4",  // 158
    "TNB     0300     2 ll 4",  // 159
    "U   =   0700     2 cc 6",  // 160
    "U   A   C080     2 ab 6",  // 161
    "U   E   C000     2 ab 6",  // 162
    "U   M   8000     2 ab 6",  // 163
    "U   T   F800     2 dd 6",  // 164
    "U   Z   B800     2 oo 6",  // 165
    "U(      BA00     2 -- 3",  // 166
    "UN  =   2700     2 cc 6",  // 167
    "UN  A   E080     2 ab 6",  // 168
    "UN  E   E000     2 ab 6",  // 169
    "UN  M   A000     2 ab 6",  // 170
    "UN  T   FC00     2 dd 6",  // 171
    "UN  Z   BC00     2 oo 6",  // 172
    "UW      4100     2 -- 3",  // 173
    "XOW     5100     2 -- 4",  // 174
    "ZR  Z   5400     2 oo 6",  // 175
    "ZV  Z   6C00     2 oo 6",  // 176
};

// More than the seven characters a key holds, so the cut never removes one that takes part in a
// comparison.
constexpr size_t kLookupLength = 40;

// The first seven characters of a text as a big-endian number, missing ones as
// zero bytes: comparing two such numbers compares the texts byte by byte.
constexpr uint64_t PackKeyColumns(std::string_view text) {
  uint64_t packed = 0;
  // The first character ends up in the highest of the 56 bits, which makes numeric order equal
  // text order. Without the cast, a character above 127 could be sign-extended over the bytes
  // already packed. "BE" gives 0x42450000000000 and "BE " gives 0x42452000000000, so a trailing
  // blank does count.
  for (size_t k = 0; k < InstructionEntry::kKeyLength; ++k)
    packed = packed << 8 | (k < text.size() ? static_cast<unsigned char>(text[k]) : 0u);
  return packed;
}

// Each key packed and cut to its compare length, and the mask that cuts a text
// the same way. No key holds a zero byte, so a text shorter than the compare
// length sorts first and never matches, as in a byte comparison.
struct PackedKey {
  // Stored already masked, so a comparison has to mask the text only.
  uint64_t key;
  uint64_t mask;
};

// Computed from kTable by the compiler, so an edited row cannot get out of step with its packed
// form. Both arrays share one index.
constexpr auto kPackedKeys = [] {
  std::array<PackedKey, kInstructionCount> packed{};
  for (size_t k = 0; k < kInstructionCount; ++k) {
    const int dropped = static_cast<int>(InstructionEntry::kKeyLength) - kTable[k].CompareLength();
    // Shifting right and back left clears the low bytes that do not count. Compare length 3 drops
    // 4 characters and gives 0xFFFFFF00000000; length 7 drops none and keeps all 56 bits. Compare
    // lengths must stay within 1 to 7: a larger one makes the shift count negative, which does not
    // compile here, and 0 would give an empty mask that matches every text.
    const uint64_t mask = (((uint64_t{1} << 56) - 1) >> (8 * dropped)) << (8 * dropped);
    packed[k] = {PackKeyColumns(kTable[k].Key()) & mask, mask};
  }
  return packed;
}();

// k is the 0-based index, while the search counts entries from 1. The blanks inside the compare
// length are part of the match: "BE" is compared over three characters, and the third, a blank,
// tells it from BEA and BEB.
bool Matches(size_t k, uint64_t text) { return (text & kPackedKeys[k].mask) == kPackedKeys[k].key; }
// The text is cut by the mask of the entry it is compared with, so its compared length changes
// from trial to trial. False means greater or equal; the search calls this after Matches has ruled
// out equality.
bool KeyLess(size_t k, uint64_t text) { return kPackedKeys[k].key < (text & kPackedKeys[k].mask); }

}  // namespace

std::string_view InstructionEntry::Column(size_t start, size_t width) const {
  // The view points into the string literal of the row, so it stays valid for the whole run. A
  // column of blanks only comes back empty, as the operand type of BE does.
  std::string_view column = text_.substr(start, width);
  while (!column.empty() && column.back() == ' ') column.remove_suffix(1);
  return column;
}

std::span<const InstructionEntry, kInstructionCount> InstructionTable() { return kTable; }

// Entries 1 and 176 are tried first because the search below never reaches them
// as a middle. The search stops as soon as low meets middle, so it reports no
// match without comparing high itself.
const InstructionEntry* LookupInstruction(std::string_view s) {
  s = s.substr(0, kLookupLength);
  // The shortest compare length in the table is 2, so an empty text or a single character can
  // match no entry.
  if (s.size() <= 1) return nullptr;
  const uint64_t text = PackKeyColumns(s);
  if (Matches(0, text)) return &kTable[0];
  if (Matches(kInstructionCount - 1, text)) return &kTable[kInstructionCount - 1];
  // From here on, the entries at low and high have both been tried without a match: 1 and 176
  // above, later ones as a middle. A match can therefore only lie strictly between them.
  size_t low = 1, high = kInstructionCount;  // entry numbers, from 1
  for (;;) {
    // "TNB 5" tries the entries 88, 132, 154, 165 and 159 and matches the last over its four
    // characters "TNB ".
    const size_t middle = (low + high) / 2;
    if (Matches(middle - 1, text)) return &kTable[middle - 1];
    // The division rounds down, so middle equals low only when high is low + 1 and no untried
    // entry is left between them.
    if (low == middle) return nullptr;
    // Written as selections rather than branches: the direction is as good as
    // random from one trial to the next.
    const bool keyLess = KeyLess(middle - 1, text);
    // Both selections must use the keyLess computed before them, as exactly one bound moves to
    // middle. Since middle lies strictly between the bounds here, the range shrinks each time and
    // the loop ends.
    low = keyLess ? middle : low;
    high = keyLess ? high : middle;
  }
}

}  // namespace orvex
