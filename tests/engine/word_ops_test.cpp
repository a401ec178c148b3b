/*
 * Runs short statement programs for one cycle on a fresh simulated machine and checks what loads,
 * transfers, arithmetic, comparisons, shifts and indirect operands leave behind. Most tests are
 * tables given to RunCases, which seeds memory through Put, runs the program, compares
 * accumulators, condition codes and errors, and reads cells back through Get. The constant,
 * small-letter and comparison tests drive a machine themselves, because they need a different
 * expectation format, a hand-built block or a preset overflow flag. No state passes from one case
 * to the next, so rows can be added or reordered freely.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/program.h"

namespace orvex {
namespace {

using test::Machine;

using test::Errors;

// One operand cell: 'E', 'A', 'M' bytes, 'D' data words of DB 5, 'Z' counter
// values. Every machine has DB 5 with 8 words open; {'B', 0, n} opens DB n instead.
struct Cell {
  char area;
  // Byte, word or counter number within the area; not used for 'B'. It is never range-checked
  // here, so a row must stay inside the area it names.
  int index;
  // Narrowed to the cell's width when written. In an `after` list it is compared with an unsigned
  // reading, so a word with the top bit set must be given as 0x8000 to 0xFFFF, not as a negative
  // number.
  int value;
};

// Writes the machine's memory directly, without running a statement, so seeding cannot raise an
// error or touch the accumulators. An area letter not handled below is silently ignored.
void Put(Machine& m, const Cell& c) {
  switch (c.area) {
    case 'E':
      m.mem.inputImage[static_cast<size_t>(c.index)] = static_cast<uint8_t>(c.value);
      break;
    case 'A':
      m.mem.outputImage[static_cast<size_t>(c.index)] = static_cast<uint8_t>(c.value);
      break;
    case 'M':
      m.mem.flagArea[static_cast<size_t>(c.index)] = static_cast<uint8_t>(c.value);
      break;
    case 'D':
      // Find(5) is dereferenced unchecked, so DB 5 has to be created before a 'D' cell is written.
      // The lookup is by block number, which means 'D' cells reach DB 5 even when a 'B' cell has
      // opened another block.
      m.mem.dataBlockList.Find(5)->words[static_cast<size_t>(c.index)] = static_cast<int16_t>(c.value);
      break;
    case 'Z':
      m.mem.counterTable[static_cast<size_t>(c.index)].value = static_cast<int16_t>(c.value);
      break;
    case 'B':
      // Changes only which block is open and creates nothing: {'B', 0, 9} leaves DB 9 open but
      // nonexistent, which is how the "without a block" cases get error 7.
      m.mem.currentDb = static_cast<int16_t>(c.value);
      break;
  }
}

// Bytes come back as 0 to 255 and data words as 0 to 65535. 'Z' and 'B' cells cannot be read back:
// they yield -1, so listing one under `after` fails the case for any real value.
int Get(const Machine& m, const Cell& c) {
  switch (c.area) {
    case 'E':
      return m.mem.inputImage[static_cast<size_t>(c.index)];
    case 'A':
      return m.mem.outputImage[static_cast<size_t>(c.index)];
    case 'M':
      return m.mem.flagArea[static_cast<size_t>(c.index)];
    case 'D':
      return static_cast<uint16_t>(m.mem.dataBlockList.Find(5)->words[static_cast<size_t>(c.index)]);
    default:
      return -1;
  }
}

// One cycle of `program`: the accumulators (as 16-bit patterns), the condition
// codes as "Cc1 Cc0 Ov" digits (null: not checked), the errors and the cells after.
struct WordCase {
  // Shown when an expectation fails; it is the only clue to which row broke.
  const char* name;
  const char* program;
  std::vector<Cell> before;
  // Signed or unsigned notation both work, because both sides are cut to 16 bits before comparing:
  // -2 and 0xFFFE are the same expectation.
  int accu1;
  int accu2;
  const char* cc;
  // Errors as "code@statement", counted from 1 and separated by spaces: "4@1 1@2" is error 4 in
  // the first statement and error 1 in the second. An empty string demands that no error was
  // reported.
  const char* errors;
  // Only the cells listed are checked; a change to any other cell goes unnoticed.
  std::vector<Cell> after;
};

// Uses EXPECT rather than ASSERT, so a failing row does not hide the results of the rows after it.
void RunCases(const std::vector<WordCase>& cases) {
  for (const WordCase& c : cases) {
    Machine m;
    m.Main(c.program);
    // Must come before the Put loop, which dereferences this block for 'D' cells. The size of 8
    // makes word 7 the last valid one, so DR 8 is the first number beyond the block.
    m.mem.dataBlockList.Create(5, 8);
    m.mem.currentDb = 5;
    // Runs after currentDb is set to 5; the other way round, a 'B' cell would be overwritten.
    for (const Cell& cell : c.before) Put(m, cell);
    m.Cycle();
    EXPECT_EQ(static_cast<uint16_t>(m.mem.accu1), static_cast<uint16_t>(c.accu1)) << c.name;
    EXPECT_EQ(static_cast<uint16_t>(m.mem.accu2), static_cast<uint16_t>(c.accu2)) << c.name;
    if (c.cc) {
      // The braces build a three-character string, one digit per flag. Cc1 = 0, Cc0 = 1 and Ov = 1
      // give "011".
      const std::string cc{static_cast<char>('0' + m.mem.cc1), static_cast<char>('0' + m.mem.cc0),
                           static_cast<char>('0' + m.mem.ov)};
      EXPECT_EQ(cc, c.cc) << c.name;
    }
    EXPECT_EQ(Errors(m.host), c.errors) << c.name;
    for (const Cell& cell : c.after)
      EXPECT_EQ(Get(m, cell), cell.value) << c.name << ": " << cell.area << ' ' << cell.index;
  }
}

TEST(WordOps, LoadsFromMemory) {
  // Rows starting with L KF 7 show that a load moves the old Accu1 to Accu2. In the last row 1 + 1
  // leaves 2 and codes "100"; loading EB 0 then pushes the 2 into Accu2 and the codes survive.
  // Several addresses are the last valid ones, such as EW 126 and MB 255.
  RunCases({
      {"EB", "L KF 7\nL EB 3", {{'E', 3, 0x81}}, 0x81, 7, nullptr, "", {}},
      {"AB", "L AB 127", {{'A', 127, 0x12}}, 0x12, 0, nullptr, "", {}},
      {"MB 255", "L MB 255", {{'M', 255, 0xFE}}, 0xFE, 0, nullptr, "", {}},
      {"EW is big-endian", "L EW 126", {{'E', 126, 0xAB}, {'E', 127, 0xCD}}, 0xABCD, 0, nullptr, "", {}},
      {"AW", "L AW 0", {{'A', 0, 0x01}, {'A', 1, 0x02}}, 0x0102, 0, nullptr, "", {}},
      {"MW 254", "L MW 254", {{'M', 254, 0x12}, {'M', 255, 0x34}}, 0x1234, 0, nullptr, "", {}},
      {"DW", "L DW 3", {{'D', 3, 0x1234}}, 0x1234, 0, nullptr, "", {}},
      {"DR is the right byte", "L DR 3", {{'D', 3, 0x1234}}, 0x0034, 0, nullptr, "", {}},
      {"DL is the left byte", "L DL 3", {{'D', 3, 0x1234}}, 0x0012, 0, nullptr, "", {}},
      {"Z as a plain number", "L Z 4", {{'Z', 4, 37}}, 37, 0, nullptr, "", {}},
      {"T never started", "L KF 7\nL T 5", {}, 0, 7, nullptr, "", {}},
      {"a load leaves the condition codes", "L KF 1\nL KF 1\n+F\nL EB 0", {}, 0, 2, "100", "", {}},
  });
}

// A rejected operand leaves both accumulators (L KF 7 ran first), except for Z,
// KY and KC, which have copied Accu1 into Accu2 already.
TEST(WordOps, RejectedLoads) {
  // L KF 7 is statement 1, hence "@2" throughout. A word needs two bytes, so EW 127 and MW 255
  // fail although the same byte numbers are valid. Data words have two separate limits: 256 is
  // refused as a number (error 3), while 255 passes that check and then fails because DB 5 has
  // only 8 words (error 6).
  RunCases({
      {"EB 128", "L KF 7\nL EB 128", {}, 7, 0, nullptr, "2@2", {}},
      {"EW 127", "L KF 7\nL EW 127", {}, 7, 0, nullptr, "2@2", {}},
      {"AW -1", "L KF 7\nL AW -1", {}, 7, 0, nullptr, "2@2", {}},
      {"MB 256", "L KF 7\nL MB 256", {}, 7, 0, nullptr, "4@2", {}},
      {"MW 255", "L KF 7\nL MW 255", {}, 7, 0, nullptr, "4@2", {}},
      {"DW 256", "L KF 7\nL DW 256", {}, 7, 0, nullptr, "3@2", {}},
      {"DR beyond the block", "L KF 7\nL DR 8", {}, 7, 0, nullptr, "6@2", {}},
      {"DL without a block", "L KF 7\nL DL 0", {{'B', 0, 9}}, 7, 0, nullptr, "7@2", {}},
      {"DW 255 is in range but not in the block", "L KF 7\nL DW 255", {}, 7, 0, nullptr, "6@2", {}},
      {"T 128", "L KF 7\nL T 128", {}, 7, 0, nullptr, "5@2", {}},
      {"KB 256", "L KF 7\nL KB 256", {}, 7, 0, nullptr, "9@2", {}},
      {"KH with three digits", "L KF 7\nL KH FFF", {}, 7, 0, nullptr, "1@2", {}},
      {"a bit area", "L KF 7\nL E 1.0", {}, 7, 0, nullptr, "1@2", {}},
      {"address not a number", "L KF 7\nL EB X", {}, 7, 0, nullptr, "1@2", {}},
      {"address missing", "L KF 7\nL KF", {}, 7, 0, nullptr, "1@2", {}},
      {"Z 128 copies first", "L KF 7\nL Z 128", {}, 7, 7, nullptr, "8@2", {}},
      {"KY without comma copies first", "L KF 7\nL KY 1", {}, 7, 7, nullptr, "1@2", {}},
      {"KY 256,0 copies first", "L KF 7\nL KY 256,0", {}, 7, 7, nullptr, "9@2", {}},
      {"KC of five characters copies first", "L KF 7\nL KC ABCDE", {}, 7, 7, nullptr, "1@2", {}},
  });
}

// The peripheral words and bytes of the analog range are the input words on
// load and the output words on transfer.
TEST(WordOps, PeripheralWordsAndBytes) {
  // The valid bytes are 64 to 127, so the last word is PW 126. The {'E', 64, 0} cell after T PB 64
  // proves that the transfer reaches the output image without touching the input image. In the SPA
  // row PB names a block to call, so it must not be treated as a peripheral byte.
  RunCases({
      {"L PW 64", "L PW 64", {{'E', 64, 0x12}, {'E', 65, 0x34}}, 0x1234, 0, nullptr, "", {}},
      {"L PW 126", "L PW 126", {{'E', 126, 0x01}, {'E', 127, 0x02}}, 0x0102, 0, nullptr, "", {}},
      {"L PB 127", "L PB 127", {{'E', 127, 0x81}}, 0x81, 0, nullptr, "", {}},
      {"T PW 72", "L KH 0A0B\nT PW 72", {}, 0x0A0B, 0, nullptr, "", {{'A', 72, 0x0A}, {'A', 73, 0x0B}}},
      {"T PB 64", "L KH 0A0B\nT PB 64", {}, 0x0A0B, 0, nullptr, "", {{'A', 64, 0x0B}, {'E', 64, 0}}},
      {"L PW 62 is below the range", "L KF 7\nL PW 62", {}, 7, 0, nullptr, "2@2", {}},
      {"L PW 127 runs past it", "L KF 7\nL PW 127", {}, 7, 0, nullptr, "2@2", {}},
      {"T PB 128", "L KF 7\nT PB 128", {}, 7, 0, nullptr, "2@2", {}},
      {"T PW 0", "L KF 7\nT PW 0", {}, 7, 0, nullptr, "2@2", {{'A', 0, 0}}},
      {"SPA PB 64 still calls a block", "SPA PB 64", {}, 0, 0, nullptr, "11@1", {}},
  });
}

struct ConstantCase {
  const char* text;
  // A pattern is at least 0, so the sign alone separates the two uses: -9 means that error 9 is
  // expected.
  int value;  // the 16-bit pattern, or -error
};

TEST(WordOps, Constants) {
  // KZ and KT store decimal digits one per nibble: 999 becomes 0x0999, and KT 250.1 puts the digit
  // after the point in the top nibble, giving 0x1250. KF takes up to 16 bits unsigned, so 40000
  // becomes 0x9C40. In KC a '#' lowers the letter after it (#A is 0x61), does nothing to a digit,
  // and "##" stays two '#' characters. A single character lands in the low byte.
  const ConstantCase cases[] = {
      {"KB 0", 0},           {"KB 255", 255},          {"KB -1", -9},             {"KB $FF", 255},
      {"KF -1", 0xFFFF},     {"KF 40000", 0x9C40},     {"KF $8000", 0x8000},      {"KF 1.5", -1},
      {"KM 1000000000000001", 0x8001},                 {"KM 111111110000000", -1},
      {"KM 1000000000000002", -1},                     {"KH 00FF", 0x00FF},       {"KH ABCD", 0xABCD},
      {"KH 00G0", -1},       {"KH 12345", -1},         {"KT 250.1", 0x1250},      {"KT 5.2", 0x2005},
      {"KT 999.3", 0x3999},  {"KT 1", 0x0001},         {"KT 1000.0", -9},         {"KT 10.4", -9},
      {"KT 0.1", -9},        {"KT X", -1},             {"KZ 999", 0x0999},        {"KZ 0", 0},
      {"KZ 1000", -9},       {"KZ -1", -9},            {"KY 1,2", 0x0102},        {"KY 255,255", 0xFFFF},
      {"KY 256,0", -9},      {"KY 0,-1", -9},          {"KY A,1", -1},            {"KY 1,", -1},
      {"KC A", 0x0041},      {"KC AB", 0x4142},        {"KC #A", 0x0061},         {"KC ##", 0x2323},
      {"KC #AB", 0x6142},    {"KC A#B", 0x4162},       {"KC #A#B", 0x6162},       {"KC #1", 0x0031},
      {"KC ABC", -1},        {"KC AB#C", -1},          {"KC ABCDE", -1},
  };
  for (const ConstantCase& c : cases) {
    Machine m;
    m.Main(std::string("L ") + c.text);
    m.Cycle();
    if (c.value >= 0) {
      EXPECT_EQ(Errors(m.host), "") << c.text;
      EXPECT_EQ(static_cast<uint16_t>(m.mem.accu1), c.value) << c.text;
    } else {
      // The program has one statement, so the error is always at 1; -9 becomes "9@1".
      EXPECT_EQ(Errors(m.host), std::to_string(-c.value) + "@1") << c.text;
    }
  }
}

// The editor keeps statements in capitals; a line built with small letters shows
// that only capitals are hexadecimal digits, and that KC lowers accented capitals.
TEST(WordOps, ConstantsFromLinesWithSmallLetters) {
  // Fills the statement fields directly, so the small letters reach the machine exactly as written
  // instead of going through the program text that Main takes.
  auto line = [](const char* area, const char* address) {
    StatementLine l;
    l.label = ":";
    l.operation = "L";
    l.operandArea = area;
    l.operandAddress = address;
    return l;
  };
  Machine m;
  m.store.Register(std::make_unique<BlockRecord>(
      'O', 1, std::vector<StatementLine>{line("KH", "00ff"), line("KH", "00FF"), line("KC", "#\xD1")}));
  m.Cycle();
  // Only the first line fails, and the cycle goes on: the valid KH puts 0x00FF in Accu1, and the
  // KC load after it pushes that value into Accu2.
  EXPECT_EQ(Errors(m.host), "1@1");
  EXPECT_EQ(m.mem.accu2, 0x00FF);
  // The '#' adds 0x20 to the accented capital as it does to a plain one: 0xD1 becomes 0xF1.
  EXPECT_EQ(m.mem.accu1, 0x00F1) << "Ñ becomes ñ";
}

TEST(WordOps, Transfers) {
  // A transfer reads Accu1 and changes neither accumulator, even when it is rejected. The MW 255
  // and EW 127 rows also check that the last byte is still 0: a word that does not fit must be
  // refused before its first half is written.
  RunCases({
      {"MW 254 writes MB 254 and MB 255", "L KH 1234\nT MW 254", {}, 0x1234, 0, nullptr, "",
       {{'M', 254, 0x12}, {'M', 255, 0x34}}},
      {"EW high byte first", "L KH ABCD\nT EW 126", {}, 0xABCD, 0, nullptr, "",
       {{'E', 126, 0xAB}, {'E', 127, 0xCD}}},
      {"AW", "L KH 0102\nT AW 4", {}, 0x0102, 0, nullptr, "", {{'A', 4, 0x01}, {'A', 5, 0x02}}},
      {"bytes take the low byte", "L KH 1234\nT EB 3\nT AB 4\nT MB 5", {}, 0x1234, 0, nullptr, "",
       {{'E', 3, 0x34}, {'A', 4, 0x34}, {'M', 5, 0x34}}},
      {"accumulators stay", "L KF 1\nL KF 2\nT MB 0", {}, 2, 1, nullptr, "", {{'M', 0, 2}}},
      {"DW", "L KH 56AB\nT DW 3", {{'D', 3, 0x1234}}, 0x56AB, 0, nullptr, "", {{'D', 3, 0x56AB}}},
      {"DR keeps the left byte", "L KH 56AB\nT DR 3", {{'D', 3, 0x1234}}, 0x56AB, 0, nullptr, "",
       {{'D', 3, 0x12AB}}},
      {"DL keeps the right byte", "L KH 56AB\nT DL 3", {{'D', 3, 0x1234}}, 0x56AB, 0, nullptr, "",
       {{'D', 3, 0x5634}}},
      {"MW 255", "L KH 1234\nT MW 255", {}, 0x1234, 0, nullptr, "4@2", {{'M', 255, 0}}},
      {"EW 127", "L KH 1234\nT EW 127", {}, 0x1234, 0, nullptr, "2@2", {{'E', 127, 0}}},
      {"AB 128", "T AB 128", {}, 0, 0, nullptr, "2@1", {}},
      {"MB 256", "T MB 256", {}, 0, 0, nullptr, "4@1", {}},
      {"DW 256", "T DW 256", {}, 0, 0, nullptr, "3@1", {}},
      {"DR beyond the block", "T DR 8", {}, 0, 0, nullptr, "6@1", {}},
      {"DL without a block", "T DL 0", {{'B', 0, 0}}, 0, 0, nullptr, "7@1", {}},
      {"a constant", "T KF 1", {}, 0, 0, nullptr, "1@1", {}},
      {"a counter", "T Z 1", {}, 0, 0, nullptr, "1@1", {}},
      {"address missing", "T MW", {}, 0, 0, nullptr, "1@1", {}},
  });
}

TEST(WordOps, Arithmetic) {
  // The codes follow the wrapped result, not the true one: 30000 + 30000 is 60000, wraps to -5536
  // and gives "011" (negative, overflow), while -32768 - 1 wraps to 32767 and gives "101". Accu2
  // keeps its value except under TAK, which swaps. An operand on an operation that takes none is
  // error 1, and the accumulators stay as they were.
  RunCases({
      {"-F is Accu2 - Accu1", "L KF 100\nL KF 30\n-F", {}, 70, 100, "100", "", {}},
      {"+F", "L KF -5\nL KF 3\n+F", {}, -2, -5, "010", "", {}},
      {"+F to zero", "L KF 5\nL KF -5\n+F", {}, 0, 5, "000", "", {}},
      {"+F above 32767 wraps", "L KF 30000\nL KF 30000\n+F", {}, -5536, 30000, "011", "", {}},
      {"+F below -32768 wraps", "L KF -30000\nL KF -30000\n+F", {}, 5536, -30000, "101", "", {}},
      {"-F below -32768", "L KF -32768\nL KF 1\n-F", {}, 32767, -32768, "101", "", {}},
      {"-F to 32767 exactly", "L KF 32766\nL KF -1\n-F", {}, 32767, 32766, "100", "", {}},
      {"-F to -32768 exactly", "L KF -32767\nL KF 1\n-F", {}, -32768, -32767, "010", "", {}},
      {"+F with an operand", "L KF 1\n+F 1", {}, 1, 0, "000", "1@2", {}},
      {"KZW of 0 sets Ov", "L KF 0\nKZW", {}, 0, 0, "001", "", {}},
      {"KZW of -32768 stays", "L KF -32768\nKZW", {}, -32768, 0, "011", "", {}},
      {"KZW of a positive number", "L KF 5\nKZW", {}, -5, 0, "010", "", {}},
      {"KZW of a negative number", "L KF -5\nKZW", {}, 5, 0, "100", "", {}},
      {"KEW keeps the condition codes", "L KF 1\nL KF 1\n+F\nKEW", {}, 0xFFFD, 1, "100", "", {}},
      {"TAK", "L KF 1\nL KF 2\nTAK", {}, 1, 2, nullptr, "", {}},
      {"TAK with an operand", "L KF 1\nTAK 1", {}, 1, 0, nullptr, "1@2", {}},
  });
}

TEST(WordOps, WordLogic) {
  // Any nonzero result gives "100", even 0xF000, which would count as negative in arithmetic. The
  // zero row first adds -32768 twice, a sum that does not fit 16 bits, so that UW has an overflow
  // to clear.
  RunCases({
      {"UW", "L KH F0F0\nL KH FF00\nUW", {}, 0xF000, 0xF0F0, "100", "", {}},
      {"OW", "L KH F0F0\nL KH FF00\nOW", {}, 0xFFF0, 0xF0F0, "100", "", {}},
      {"XOW", "L KH F0F0\nL KH FF00\nXOW", {}, 0x0FF0, 0xF0F0, "100", "", {}},
      {"UW to zero clears Cc1 and Ov", "L KF -32768\nL KF -32768\n+F\nL KH 00FF\nL KH FF00\nUW", {}, 0,
       0x00FF, "000", "", {}},
      {"XOW with an operand", "XOW 1", {}, 0, 0, "000", "1@1", {}},
  });
}

// Every comparison for Accu2 less than, equal to and greater than Accu1, as
// signed numbers: Rlo is written to A 0.0 and the condition codes are checked.
TEST(WordOps, Comparisons) {
  struct Pair {
    const char* loads;
    int order;  // -1, 0, 1: Accu2 against Accu1
  };
  // The pairs with -1 and 1 catch an unsigned comparison, which would see 0xFFFF as greater than 1
  // and reverse the order.
  const Pair pairs[] = {{"L KF 5\nL KF 7", -1}, {"L KF 7\nL KF 7", 0}, {"L KF 7\nL KF 5", 1},
                        {"L KF -1\nL KF 1", -1}, {"L KF 1\nL KF -1", 1}};
  struct Op {
    const char* mnemonic;
    bool less, equal, greater;
  };
  const Op ops[] = {{"!=F", false, true, false}, {"><F", true, false, true}, {">F", false, false, true},
                    {">=F", false, true, true},  {"<F", true, false, false},  {"<=F", true, true, false}};
  for (const Op& op : ops) {
    for (const Pair& p : pairs) {
      Machine m;
      m.Main(std::string(p.loads) + "\n" + op.mnemonic + "\n= A 0.0");
      // Set beforehand so that the later check for 0 proves the comparison clears Ov, rather than
      // finding it clear from the start.
      m.mem.ov = 1;
      m.Cycle();
      // Picks the column for this order: with 5 against 7 the order is -1, so `less` applies and
      // <F expects true.
      const bool result = p.order < 0 ? op.less : p.order == 0 ? op.equal : op.greater;
      const std::string where = std::string(op.mnemonic) + " after " + p.loads;
      EXPECT_EQ(m.mem.outputImage[0], result ? 1 : 0) << where;
      // Cc1 and Cc0 depend only on the order of the operands, so they are the same for all six
      // operations, whether the comparison holds or not.
      EXPECT_EQ(m.mem.cc1, p.order > 0 ? 1 : 0) << where;
      EXPECT_EQ(m.mem.cc0, p.order < 0 ? 1 : 0) << where;
      EXPECT_EQ(m.mem.ov, 0) << where;
      EXPECT_EQ(Errors(m.host), "") << where;
    }
  }
  // In the query row 5 > 7 is false and E 0.0 is 1: A 0.0 ends at 0 only if U is combined with the
  // comparison instead of starting afresh. The operand row shows that a rejected comparison leaves
  // Rlo alone, so A 0.0 is written as 1.
  RunCases({
      {"a comparison leaves the accumulators", "L KF 5\nL KF 7\n>F", {}, 7, 5, "010", "", {}},
      {"a following query combines", "L KF 5\nL KF 7\n>F\nU E 0.0\n= A 0.0", {{'E', 0, 1}}, 7, 5, nullptr, "",
       {{'A', 0, 0}}},
      {"with an operand", "L KF 5\n>F 1\n= A 0.0", {}, 5, 0, "000", "1@2", {{'A', 0, 1}}},
  });
}

TEST(WordOps, ShiftsIncrementsAndAdd) {
  RunCases({
      {"SRW fills with zeros", "L KH FFFF\nSRW 4", {}, 0x0FFF, 0, nullptr, "", {}},
      {"SLW", "L KH 8001\nSLW 1", {}, 0x0002, 0, nullptr, "", {}},
      {"SLW 15 and SRW 0", "L KF 1\nSLW 15\nSRW 0", {}, 0x8000, 0, nullptr, "", {}},
      {"shifts keep the condition codes", "L KF 1\nL KF 1\n+F\nSLW 2", {}, 8, 1, "100", "", {}},
      {"SLW 16", "L KF 1\nSLW 16", {}, 1, 0, nullptr, "9@2", {}},
      {"SRW -1", "L KF 1\nSRW -1", {}, 1, 0, nullptr, "9@2", {}},
      {"SLW without count", "L KF 1\nSLW", {}, 1, 0, nullptr, "1@2", {}},
      {"SLW with two tokens", "L KF 1\nSLW 1 2", {}, 1, 0, nullptr, "1@2", {}},
      {"SRW X", "L KF 1\nSRW X", {}, 1, 0, nullptr, "1@2", {}},
      {"I wraps in the low byte", "L KH 00FF\nI 1", {}, 0x0000, 0, nullptr, "", {}},
      {"D borrows nothing from the high byte", "L KH 1200\nD 1", {}, 0x12FF, 0, nullptr, "", {}},
      {"I 255", "L KH 12FE\nI 255", {}, 0x12FD, 0, nullptr, "", {}},
      {"I 256", "L KF 1\nI 256", {}, 1, 0, nullptr, "9@2", {}},
      {"D with two tokens", "L KF 1\nD KF 1", {}, 1, 0, nullptr, "1@2", {}},
      {"ADD BF adds a signed byte", "L KF 10\nADD BF -1", {}, 9, 0, nullptr, "", {}},
      {"ADD BF 255 is -1", "L KF 10\nADD BF 255", {}, 9, 0, nullptr, "", {}},
      {"ADD BF 128 is -128", "L KF 0\nADD BF 128", {}, -128, 0, nullptr, "", {}},
      {"ADD KF", "L KF 10\nADD KF -20", {}, -10, 0, nullptr, "", {}},
      {"ADD KF wraps", "L KF 32767\nADD KF 1", {}, -32768, 0, nullptr, "", {}},
      {"ADD KB", "L KF 10\nADD KB 1", {}, 10, 0, nullptr, "1@2", {}},
      {"ADD BF without number", "L KF 10\nADD BF X", {}, 10, 0, nullptr, "1@2", {}},
      {"ADD without address", "L KF 10\nADD BF", {}, 10, 0, nullptr, "1@2", {}},
  });
}

// B MW n and B DW n fetch the operand number of the next operation that takes one.
TEST(WordOps, Indirect) {
  // The values tell right and wrong reads apart. MB 10 holds 3, but read as a word MW 10 would be
  // 0x0377. DW 4 has the right byte 10, which points to MB 10. MB 12 holds 200, too large for an
  // input byte or a timer.
  const std::vector<Cell> memory = {{'E', 0, 0x11}, {'E', 3, 0x33}, {'M', 10, 3},
                                    {'M', 11, 0x77}, {'M', 12, 200}, {'D', 4, 0x010A}};
  // The fetched number waits until an operation uses it: L KF and ADD pass it by, so in the ADD
  // row 5 + 1 = 6 is then shifted by 3 to 48. A rejected operation still uses it up, as the
  // following L EB 0 reads byte 0 again. A failed B leaves 0 waiting, which is why L EB 1 after B
  // MW 256 reports error 1 as well: its written number is not 0.
  RunCases({
      {"B MW takes MB n alone, for the next load only", "B MW 10\nL EB 0\nL EB 0", memory, 0x11, 0x33, nullptr, "", {}},
      {"B DW takes the right byte", "B DW 4\nL MB 0", memory, 0x03, 0, nullptr, "", {}},
      {"transfers", "L KF 9\nB MW 10\nT AB 0", memory, 9, 0, nullptr, "", {{'A', 3, 9}, {'A', 0, 0}}},
      {"the written number must be 0", "B MW 10\nL EB 1\nL EB 0", memory, 0x11, 0, nullptr, "1@2", {}},
      {"substitution before the range check", "B MW 12\nL EB 0", memory, 0, 0, nullptr, "2@2", {}},
      {"constants ignore it", "B MW 10\nL KF 5\nL EB 0", memory, 0x33, 5, nullptr, "", {}},
      {"ADD ignores it", "B MW 10\nL KF 5\nADD KF 1\nSLW 0", memory, 6 << 3, 0, nullptr, "", {}},
      {"shift counts", "B MW 10\nL KF 1\nSLW 0", memory, 8, 0, nullptr, "", {}},
      {"increments", "L KF 1\nB MW 10\nI 0", memory, 4, 0, nullptr, "", {}},
      {"B MW 256", "B MW 256\nL EB 1", memory, 0, 0, nullptr, "4@1 1@2", {}},
      {"B DW beyond the block", "B DW 8\nL EB 1", memory, 0, 0, nullptr, "6@1 1@2", {}},
      {"a failed B arms it with 0", "B MW 10\nL EB 0\nB EW 0\nL EB 0", memory, 0x11, 0x33, nullptr, "1@3", {}},
      {"B without address", "B MW\nL EB 1", memory, 0, 0, nullptr, "1@1 1@2", {}},
      {"timers", "B MW 12\nL T 0", memory, 0, 0, nullptr, "5@2", {}},
  });
}

}  // namespace
}  // namespace orvex
