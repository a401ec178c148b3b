/*
 * Checks the route between PLC memory and the item tables that clients read. The first tests take
 * the plain functions alone: item text is brought to a padded operand form, that form is read as a
 * number, and a poked number is written back to the operand. The later ones drive a Publisher
 * through Toggle, Tick and HandleMessage against two in-memory libraries, and look at the calls,
 * pushes and message boxes it leaves. The fakes keep their state in statics, so the fixture resets
 * them before it builds each publisher.
 */
#include "exchange/publishing/publishing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "exchange/common/real6.h"

namespace orvex {
namespace {

// Letters are padded to three columns and the number to at least three digits, so "T5" becomes "T
// 005" while the four digits of "MB1000" stay whole. Letter case is kept here ("eb5" gives "eb
// 005"); upper-casing happens when the publisher stores a name. Four letters, as in "ABCD1", leave
// the text unchanged.
TEST(NormaliseItemName, Examples) {
  const struct {
    const char* in;
    const char* out;
  } rows[] = {
      {"E0.1", "E  000.1"},    {"eb5", "eb 005"},         {"MW10", "MW 010"},
      {"T5", "T  005"},        {"DW5.10", "DW 005.010"},  {"DW5.", "DW 005.000"},
      {"DW5,10", "DW 005,010"}, {"A32.7", "A  032.7"},    {"Z12", "Z  012"},
      {"EW004", "EW 004"},     {"ABCD1", "ABCD1"},
      {"", ""},                {"E", "   000E"},          {"DW5.1234", "DW 005.1234"},
      {"MB1000", "MB 1000"},   {"ABC5", "ABC005"},        {"MWX12", "MWX012"},
      // Blanks are dropped first, so a name already in operand form stays as it is.
      {"MW 30", "MW 030"},     {"E 0.1", "E  000.1"},     {"MW 010", "MW 010"},
      {"E  000.1", "E  000.1"}, {"DW 005.010", "DW 005.010"}, {" T5 ", "T  005"},
  };
  for (const auto& row : rows) EXPECT_EQ(NormaliseItemName(row.in), row.out) << row.in;
}

// Reading must have no side effects and must yield 0 for whatever it cannot resolve: a malformed
// name, an address past its area, or a missing timer or data block.
TEST(ItemValue, EveryKindOfOperand) {
  PlcMemory m;
  m.inputImage[0] = 0x02;  // E 0.1
  m.inputImage[4] = 0x80;
  m.inputImage[5] = 0x01;
  m.inputImage[127] = 0xFF;
  m.outputImage[32] = 0x80;
  m.flagArea[255] = 0x7F;
  m.flagArea[10] = 0xFF;
  m.flagArea[11] = 0xFE;
  m.counterTable[12].value = -5;
  TimerRecord t;
  t.number = 5;
  t.value = 150;
  t.timeBase = 1;
  m.timerList.Store(t);
  m.dataBlockList.Create(10, 8);
  m.dataBlockList.Find(10)->words[5] = -300;
  m.currentDb = 3;
  // Words are signed with the high byte first: bytes 4 and 5 hold 0x80 and 0x01, so "EW 004" is
  // 0x8001, or -32767. "EW 127" gives 0 although byte 127 is 0xFF, because its second byte would
  // lie past the area. In "DW 005.010" the word comes first and the block second: word 5 of block
  // 10. "E0.1" gives 0 because only the padded form is understood.
  const struct {
    const char* name;
    double value;
  } rows[] = {
      {"E  000.1", 1},    {"E  000.0", 0},      {"A  032.7", 1},      {"EW 004", -32767},
      {"EB 004", 128},    {"MB 255", 127},      {"MW 010", -2},       {"EW 127", 0},
      {"EB 128", 0},      {"E  128.0", 0},      {"M  255.6", 1},      {"E  000. 1", 1},
      {"E  000.  1", 1},  {"E  000.8", 0},      {"E  000.", 0},       {"T  005", 15},
      {"T  006", 0},      {"T  200", 0},        {"Z  012", -5},       {"Z  128", 0},
      {"DW 005.010", -300}, {"DW 008.010", 0},  {"DW 005.011", 0},    {"X  001", 0},
      {"E0.1", 0},        {"", 0},              {"EB 0X4", 0},        {"DW 005", 0},
  };
  for (const auto& row : rows) EXPECT_EQ(ItemValue(m, row.name), row.value) << row.name;
  // A DW name carries its own block number, so reading block 10 must neither change the block that
  // is currently open nor raise an error, even for the missing block 11.
  EXPECT_EQ(m.currentDb, 3);
  EXPECT_EQ(m.errorCode, 0);
}

// The time base selects a factor of 0.01, 0.1, 1 or 10, so a stored 150 reads as 1.5, 15, 150 or
// 1500.
TEST(ItemValue, TimerBases) {
  PlcMemory m;
  for (uint8_t base = 0; base < 4; ++base) {
    TimerRecord t;
    t.number = base;
    t.value = 150;
    t.timeBase = base;
    m.timerList.Store(t);
  }
  EXPECT_DOUBLE_EQ(ItemValue(m, "T  000"), 1.5);
  EXPECT_DOUBLE_EQ(ItemValue(m, "T  001"), 15);
  EXPECT_DOUBLE_EQ(ItemValue(m, "T  002"), 150);
  EXPECT_DOUBLE_EQ(ItemValue(m, "T  003"), 1500);
}

TEST(ApplyPokedValue, WritesTheNamedOperandOnly) {
  struct Row {
    const char* name;
    int16_t value;
    std::function<bool(const PlcMemory&)> holds;
  };
  // For a bit, 257 sets it just as 1 does, while the next test shows that 2 clears it: the lowest
  // bit decides, not whether the value is non-zero. A byte takes the low half of the value (0x1234
  // stores 0x34), and a word stores its high byte first.
  const std::vector<Row> rows = {
      {"A  000.3", 1, [](const PlcMemory& m) { return m.outputImage[0] == 0x08; }},
      {"A  000.3", 257, [](const PlcMemory& m) { return m.outputImage[0] == 0x08; }},
      {"E  127.7", 1, [](const PlcMemory& m) { return m.inputImage[127] == 0x80; }},
      {"M  255.0", 1, [](const PlcMemory& m) { return m.flagArea[255] == 0x01; }},
      {"MW 010", -2, [](const PlcMemory& m) { return m.flagArea[10] == 0xFF && m.flagArea[11] == 0xFE; }},
      {"EB 005", 0x1234, [](const PlcMemory& m) { return m.inputImage[5] == 0x34; }},
      {"AW 126", 0x0102, [](const PlcMemory& m) { return m.outputImage[126] == 1 && m.outputImage[127] == 2; }},
      {"Z  012", -7, [](const PlcMemory& m) { return m.counterTable[12].value == -7; }},
      {"DW 005.010", 99, [](const PlcMemory& m) { return m.dataBlockList.Find(10)->words[5] == 99; }},
  };
  for (const Row& row : rows) {
    PlcMemory m;
    m.dataBlockList.Create(10, 8);
    PublishedItems items;
    // Item numbers count from 1, so the record at index 2 is item 3 in the call below.
    items[2].name = row.name;
    ApplyPokedValue(m, items, 3, row.value);
    EXPECT_TRUE(row.holds(m)) << row.name << " " << row.value;
  }
}

TEST(ApplyPokedValue, ClearsBitsAndIgnoresWhatIsNoWritableOperand) {
  PlcMemory m;
  m.outputImage[0] = 0xFF;
  PublishedItems items;
  items[0].name = "A  000.3";
  ApplyPokedValue(m, items, 1, 2);
  // Only bit 3 is cleared: 0xFF without 0x08 is 0xF7.
  EXPECT_EQ(m.outputImage[0], 0xF7);

  m.dataBlockList.Create(10, 8);
  const PlcMemory before = m;
  // These include near misses at the limits: "AW 127" would need a byte 128, and "DW 008.010" is
  // one past the eight words of block 10. A comma instead of the point, hexadecimal digits and a
  // bit name without its bit number are refused as well.
  const char* ignored[] = {"T  005",     "AW 127",    "EB 128",      "E  000.8",   "E  128.0",
                           "Z  128",     "DW 005.011", "DW 008.010", "DW 005,010", "E  000",
                           "MB 0X1",     "",           ".5",         "XY 001",     "A  000."};
  for (const char* name : ignored) {
    items[0].name = name;
    ApplyPokedValue(m, items, 1, 1);
  }
  // Items 0 and 51 lie just outside the valid numbers, so they must be dropped before they are
  // used as an index.
  ApplyPokedValue(m, items, 0, 1);
  ApplyPokedValue(m, items, 51, 1);
  EXPECT_EQ(m.inputImage, before.inputImage);
  EXPECT_EQ(m.outputImage, before.outputImage);
  EXPECT_EQ(m.flagArea, before.flagArea);
  EXPECT_EQ(m.counterTable[127].value, 0);
  EXPECT_EQ(m.dataBlockList.Find(10)->words, before.dataBlockList.Find(10)->words);
  EXPECT_EQ(m.currentDb, before.currentDb);
}

// A library's table as the publisher sees it through the five exports.
template <int Id>
struct FakeLibrary {
  // Static because the lambdas in Bind capture nothing; the Id parameter gives Dde and Mme a
  // separate set of everything below.
  static inline std::vector<std::string> names;
  static inline std::vector<std::pair<int, double>> pushes;
  static inline std::vector<std::string> calls;
  static inline int initResult = 1;
  // A table held by another process from this operation on (counted over the
  // count, name and value calls), -1 never.
  static inline int busyFrom = -1;
  static inline int operations = 0;
  static inline bool busy = false;
  // Calls are counted only while busyFrom is not negative. With busyFrom 2, calls 0 and 1 succeed,
  // the third finds the table busy, and operations ends at 3. The busy flag describes the latest
  // call only, so a later success clears it.
  static bool Operation() {
    busy = busyFrom >= 0 && operations++ >= busyFrom;
    return !busy;
  }
  static void Reset() {
    names.clear();
    pushes.clear();
    calls.clear();
    initResult = 1;
    busyFrom = -1;
    operations = 0;
    busy = false;
  }
  // Start and stop bypass Operation, so a busy table does not make initServer fail; initResult
  // controls that separately.
  static ItemLibrary Bind() {
    ItemLibrary lib;
    lib.initServer = [](OrvexWindow) {
      calls.push_back("init");
      return initResult;
    };
    lib.doneServer = [] {
      calls.push_back("done");
      return 1;
    };
    // A busy table reports 0 items, just as an empty one does. The publisher can tell them apart
    // only by asking tableBusy afterwards.
    lib.itemsCount = [] { return static_cast<int16_t>(Operation() ? names.size() : 0); };
    lib.getNameItem = [](int16_t i, char* buffer) {
      buffer[0] = '\0';
      if (!Operation()) return 0;
      // At most 15 characters and the terminator are copied. An item number outside the list makes
      // at() throw, so a publisher that asks beyond the count does not go unnoticed.
      std::snprintf(buffer, 16, "%s", names.at(static_cast<size_t>(i - 1)).c_str());
      return 1;
    };
    lib.setValueItem = [](int16_t i, Real6 v) {
      if (!Operation()) return 0;
      pushes.emplace_back(i, Real6ToDouble(v));
      return 1;
    };
    return lib;
  }
};
using Dde = FakeLibrary<1>;
using Mme = FakeLibrary<2>;

// Each box becomes one "caption|text|style" string, so a single comparison covers all three.
struct BoxRecorder : PublisherHost {
  int MessageBox(std::string_view text, std::string_view caption, unsigned style) override {
    boxes.push_back(std::string(caption) + "|" + std::string(text) + "|" + std::to_string(style));
    return 1;
  }
  std::vector<std::string> boxes;
};

class PublisherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dde::Reset();
    Mme::Reset();
    ItemLibraries libs;
    libs.dde = Dde::Bind();
    libs.mme = Mme::Bind();
    // Only the message library has a busy state to report; the Dde fake's flag is never consulted.
    libs.tableBusy = [] { return int{Mme::busy}; };
    libs.setLockTimeout = [](int ms) { lockTimeout = ms; };
    libs.tableProblem = [](char* buffer, int size) {
      std::snprintf(buffer, static_cast<size_t>(size), "%s", tableProblem.c_str());
      return int{!tableProblem.empty()};
    };
    tableProblem.clear();
    publisher = std::make_unique<Publisher>(memory, host, libs);
  }
  static inline int lockTimeout = 0;
  static inline std::string tableProblem;
  PlcMemory memory;
  BoxRecorder host;
  // Declared after memory and host, which it goes on using, so that it is destroyed before them.
  std::unique_ptr<Publisher> publisher;
};

// Toggle returns whether a server runs afterwards, hence true and then false for a kind that
// starts. Kind 3 is refused with a box, unknown kinds silently, and neither reaches a library.
TEST_F(PublisherTest, StartAndStopPerKind) {
  const struct {
    uint8_t kind;
    bool starts;
    const char* dde;
    const char* mme;
  } rows[] = {{1, true, "init,done", ""}, {2, true, "", "init,done"}, {3, false, "", ""},
              {0, false, "", ""},         {7, false, "", ""}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    Dde::Reset();
    Mme::Reset();
    host.boxes.clear();
    publisher->SetServerKind(row.kind);
    EXPECT_EQ(publisher->Toggle(), row.starts);
    EXPECT_EQ(publisher->Active(), row.starts);
    if (row.starts) {
      EXPECT_FALSE(publisher->Toggle());
    }
    auto joined = [](const std::vector<std::string>& v) {
      std::string s;
      for (const auto& c : v) s += (s.empty() ? "" : ",") + c;
      return s;
    };
    EXPECT_EQ(joined(Dde::calls), row.dde);
    EXPECT_EQ(joined(Mme::calls), row.mme);
    if (row.kind == 3) {
      EXPECT_EQ(host.boxes, (std::vector<std::string>{
                                "Lumet|Network DDE 16 bits no puede ejecutarse en Windows NT|16"}));
    } else {
      EXPECT_TRUE(host.boxes.empty());
    }
  }
  EXPECT_EQ(Publisher::MenuText(1), "Servidor DDE");
  EXPECT_EQ(Publisher::MenuText(2), "Servidor MME");
  EXPECT_EQ(Publisher::MenuText(3), "Servidor NDDE");
}

// No kind is set, so this also shows that DDE is the default. Stop must not call doneServer for a
// server whose start failed.
TEST_F(PublisherTest, AFailedStartLeavesTheServerStopped) {
  Dde::initResult = 0;
  EXPECT_FALSE(publisher->Toggle());
  EXPECT_FALSE(publisher->Active());
  publisher->Stop();
  EXPECT_EQ(Dde::calls, (std::vector<std::string>{"init"}));
}

TEST_F(PublisherTest, NamesAreNormalisedExceptFromTheMessageLibrary) {
  Dde::names = {"e0.1", "mw10", "dw5.10", "abcdefghijklmnopq"};
  publisher->HandleMessage(WM_ITEMNAMES, 0, 0);
  EXPECT_EQ(publisher->items()[0].name, "E  000.1");
  EXPECT_EQ(publisher->items()[1].name, "MW 010");
  EXPECT_EQ(publisher->items()[2].name, "DW 005.010");
  EXPECT_EQ(publisher->items()[3].name, "ABCDEFGHIJKLMNO");
  publisher->SetServerKind(kServerMme);
  Mme::names = {"e0.1"};
  publisher->RefreshItemNames();
  EXPECT_EQ(publisher->items()[0].name, "E0.1");  // as stored, upper-cased
  EXPECT_EQ(publisher->items()[1].name, "MW 010");  // records are kept until overwritten
}

TEST_F(PublisherTest, TicksPushEveryItemWhileAServerRuns) {
  Dde::names = {"E0.1", "EW4", "X"};
  publisher->RefreshItemNames();
  memory.inputImage[0] = 0x02;
  memory.inputImage[4] = 0x80;
  memory.inputImage[5] = 0x01;
  publisher->Tick();
  EXPECT_TRUE(Dde::pushes.empty());  // stopped: nothing
  publisher->Toggle();
  publisher->Tick();
  // "X" names no operand but is still pushed, with value 0, so item numbers stay in step with the
  // library's table.
  EXPECT_EQ(Dde::pushes, (std::vector<std::pair<int, double>>{{1, 1}, {2, -32767}, {3, 0}}));
  EXPECT_EQ(Real6ToDouble(publisher->items()[1].value), -32767);
  // A kind change while running: the next pushes and the stop go to the other library.
  Dde::pushes.clear();
  publisher->SetServerKind(kServerMme);
  publisher->Tick();
  EXPECT_TRUE(Dde::pushes.empty());
  EXPECT_TRUE(Mme::pushes.empty());  // its table is empty
  publisher->Toggle();
  EXPECT_EQ(Mme::calls, (std::vector<std::string>{"done"}));
}

// The message library's table held by another process: the tick gives up at
// the first operation that finds it so (the lock waits a few milliseconds, not
// the library's second), says so once, and the next free tick catches up.
TEST_F(PublisherTest, ABusyTableSkipsThePushAndIsReportedOnce) {
  EXPECT_GT(lockTimeout, 0);
  EXPECT_LE(lockTimeout, 20);
  publisher->SetServerKind(kServerMme);
  Mme::names = {"EB 000", "EB 001", "EB 002"};
  ASSERT_TRUE(publisher->Toggle());
  // A tick asks for the count and then pushes one value per item. With busyFrom 2 the count and
  // the first value pass and the second value fails, which makes three operations; the third item
  // is not tried.
  const struct {
    const char* name;
    int busyFrom;  // operations of the tick that succeed
    std::vector<std::pair<int, double>> pushes;
  } rows[] = {{"busy from the count", 0, {}},
              {"busy after the first value", 2, {{1, 0}}},
              {"free again", -1, {{1, 0}, {2, 0}, {3, 0}}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Mme::pushes.clear();
    Mme::operations = 0;
    Mme::busyFrom = row.busyFrom;
    publisher->Tick();
    EXPECT_EQ(Mme::pushes, row.pushes);
    EXPECT_EQ(Mme::operations, row.busyFrom < 0 ? 0 : row.busyFrom + 1);
  }
  // Two ticks in a row found the table busy, yet only the first opened a box.
  EXPECT_EQ(host.boxes.size(), size_t{1});
  EXPECT_NE(host.boxes[0].find("bloqueada la tabla de elementos"), std::string::npos);
}

// Names that waited in the table before the server started are read at the
// start; a read that finds the table busy is done again on the next tick.
TEST_F(PublisherTest, TheStartReadsTheNamesThatWait) {
  publisher->SetServerKind(kServerMme);
  Mme::names = {"A  001.0", "E  000.0"};
  // The count of 2 succeeds and the first name read fails. The server still starts, with its
  // records empty.
  Mme::busyFrom = 1;  // the count, then busy
  ASSERT_TRUE(publisher->Toggle());
  EXPECT_EQ(publisher->items()[0].name, "");
  Mme::busyFrom = -1;
  memory.outputImage[1] = 1;
  // The names are read again before the values are sent, so this one tick already pushes 1 for "A
  // 001.0", bit 0 of output byte 1.
  publisher->Tick();
  EXPECT_EQ(publisher->items()[0].name, "A  001.0");
  EXPECT_EQ(publisher->items()[1].name, "E  000.0");
  EXPECT_EQ(Mme::pushes, (std::vector<std::pair<int, double>>{{1, 1}, {2, 0}}));
  publisher->Toggle();
  Mme::names = {"MB 007"};
  ASSERT_TRUE(publisher->Toggle());
  EXPECT_EQ(publisher->items()[0].name, "MB 007");
}

// The shared table under another user's name: a box naming it, no server.
TEST_F(PublisherTest, AForeignTableIsReportedByName) {
  publisher->SetServerKind(kServerMme);
  Mme::initResult = 0;
  tableProblem = "/orvex-items-0 es de otro usuario (propietario 1001, modo 0644, 4096 bytes)";
  EXPECT_FALSE(publisher->Toggle());
  EXPECT_FALSE(publisher->Active());
  // The library's own description is placed inside the publisher's sentence, so the user sees the
  // object's name, owner and mode.
  EXPECT_EQ(host.boxes,
            (std::vector<std::string>{
                "Lumet|No se puede iniciar el servidor MME: la tabla de elementos compartida "
                "/orvex-items-0 es de otro usuario (propietario 1001, modo 0644, 4096 bytes).|16"}));
}

TEST_F(PublisherTest, PokesArriveAsMessages) {
  Dde::names = {"A0.3", "MW10"};
  publisher->RefreshItemNames();
  publisher->HandleMessage(WM_ITEMPOKE, 1, 257);
  EXPECT_EQ(memory.outputImage[0], 0x08);
  // 0x7FFFFFFE keeps 0xFFFE in its low 16 bits, which is -2 as a signed word and is stored as
  // 0xFF, 0xFE.
  publisher->HandleMessage(WM_ITEMPOKE, 2, 0x7FFFFFFE);  // the low 16 bits: -2
  EXPECT_EQ(memory.flagArea[10], 0xFF);
  EXPECT_EQ(memory.flagArea[11], 0xFE);
  // Item numbers arrive as 64-bit values. Neither of these is valid, and the test asks only that
  // the handler returns; 1LL << 40 would turn into 0 if it were narrowed to 16 or 32 bits.
  publisher->HandleMessage(WM_ITEMPOKE, -1, 1);
  publisher->HandleMessage(WM_ITEMPOKE, 1LL << 40, 1);
}

}  // namespace
}  // namespace orvex
