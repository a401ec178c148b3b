/*
 * Checks the rack's slot table against the .CFG files it is saved to and loaded from, and against
 * the edits that change it. Each test sets up a table and a temporary folder, runs one of the
 * commands with a RackContext, and then compares the table, the files and what the host recorded:
 * message boxes, closed panels and repaints. Saving writes a record for each module; loading
 * replaces the table and then recomputes lastRackSlot, unless a bad record stops it. An empty
 * table may be filled from the default file ZIZIZEZU.CFG.
 */
#include "rack/slot_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iterator>

#include "platform/file_service.h"
#include "support/program.h"

namespace orvex {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kQuestion = mb::kYesNo | mb::kIconQuestion;
constexpr unsigned kExclamation = mb::kOk | mb::kIconExclamation;

std::string ReadError(const std::string& file) {
  return "Error de lectura de datos\r\nde Configuración del Autómata\r\ndel archivo : " + file;
}

// Records of the file format: three little-endian int16 each.
std::string Records(std::initializer_list<int> words) {
  std::string bytes;
  // The low byte goes first, so 34 becomes 22 00 in hex. Masking works for negative words too: -1
  // becomes FF FF, which the reader must see as slot -1.
  for (int w : words) {
    bytes.push_back(static_cast<char>(w & 0xFF));
    bytes.push_back(static_cast<char>((w >> 8) & 0xFF));
  }
  return bytes;
}

// Also records what the commands tell the rack.
class RackHost : public test::RecordingHost {
 public:
  std::vector<int> closed;
  int repaints = 0;
};

class ConfigFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("orvex-rack-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The rack counts as closed unless a test says otherwise. Setup calls with a plain Context()
  // therefore leave closed and repaints alone, and the counts checked later come from the command
  // under test. The callbacks hold this, so a context must not outlive the fixture.
  RackContext Context(bool rackOpen = false, std::string program = "MOTOR") {
    return RackContext{host, dir, std::move(program), rackOpen, {},
                       [this] { ++host.repaints; },
                       [this](int slot) { host.closed.push_back(slot); }};
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) { return FileService::Current().Read(dir / name).value_or("<none>"); }
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // kind of every slot, as "slot:kind/param" for the configured ones.
  static std::string Modules(const SlotTable& t) {
    // Walks all slots and not just those up to lastRackSlot, so a module left beyond the shown
    // extent is seen. Each entry ends in a blank, which the expected strings carry as well.
    std::string s;
    for (int i = 0; i < SlotTable::kSlots; ++i)
      if (t.entries[i].kind != 0)
        s += std::to_string(i) + ":" + std::to_string(t.entries[i].kind) + "/" +
             std::to_string(t.entries[i].param) + " ";
    return s;
  }

  fs::path dir;
  RackHost host;
  SlotTable table;
};

// --- extent ---------------------------------------------------------------

TEST_F(ConfigFolder, LastRackSlotEndsWithAWholeBusUnitAndOneFreeSlot) {
  // The extent is the slot after the highest module, raised to an odd number because slots pair up
  // as 0-1, 2-3 and so on, and held at 33. A module in slot 5 needs slot 6 free, whose pair ends
  // at 7; one in slot 31 needs 32, which gives 33. An empty rack still shows slots 0 and 1.
  struct Case {
    std::initializer_list<int> slots;
    int last;
  };
  for (const Case& c : {Case{{}, 1}, Case{{0}, 1}, Case{{1}, 3}, Case{{2}, 3}, Case{{4}, 5},
                        Case{{0, 5}, 7}, Case{{30}, 31}, Case{{31}, 33}, Case{{32}, 33},
                        Case{{33}, 33}, Case{{3, 33}, 33}}) {
    SlotTable t;
    for (int s : c.slots) t.entries[s] = {kDigitalIn8, 1};
    RecomputeExtent(t, Context());
    std::string name;
    for (int s : c.slots) name += std::to_string(s) + " ";
    EXPECT_EQ(t.lastRackSlot, c.last) << "modules in " << name;
  }
  EXPECT_TRUE(host.boxes.empty());
}

// --- save -----------------------------------------------------------------

TEST_F(ConfigFolder, SaveWritesOneRecordPerModuleAndLoadsBack) {
  StoreSlot(table, 0, kDigitalIn8, 3, Context());
  StoreSlot(table, 5, kAnalogOut10V, 2, Context());
  SaveConfiguration(table, Context());
  // The length is given because the text contains zero bytes and would otherwise end at the first.
  // Kinds 12 and 41 appear as 0C 00 and 29 00, the second word of each record.
  EXPECT_EQ(Read("MOTOR.CFG"), std::string("\x00\x00\x0C\x00\x03\x00\x05\x00\x29\x00\x02\x00", 12));
  EXPECT_EQ(Files(), std::vector<std::string>{"MOTOR.CFG"}) << "no temporary file is left";
  EXPECT_TRUE(host.boxes.empty());

  SlotTable loaded;
  LoadConfiguration(loaded, Context());
  EXPECT_EQ(Modules(loaded), "0:12/3 5:41/2 ");
  EXPECT_EQ(loaded.lastRackSlot, 7);
}

TEST_F(ConfigFolder, SaveOfAnEmptyTableWritesAnEmptyFile) {
  RecomputeExtent(table, Context());
  SaveConfiguration(table, Context());
  EXPECT_EQ(Read("MOTOR.CFG"), "");
}

TEST_F(ConfigFolder, SaveOverAnExistingFileAsksFirst) {
  // The existing file differs from MOTOR.CFG in case only. It must still raise the question and be
  // the one overwritten, or a case-sensitive disk would end up with two configurations for one
  // program.
  Write("motor.cfg", "old");
  StoreSlot(table, 2, kDigitalOut4, 5, Context());

  host.answers = {mb::kIdNo};
  SaveConfiguration(table, Context());
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "El archivo  MOTOR.CFG ya existe.\r\n¿Desea Sobreescribirlo?");
  EXPECT_EQ(host.boxes[0].caption, "AVISO");
  EXPECT_EQ(host.boxes[0].style, kQuestion);
  EXPECT_EQ(Read("motor.cfg"), "old");

  host.answers = {mb::kIdYes};
  SaveConfiguration(table, Context());
  EXPECT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(Read("motor.cfg"), Records({2, 23, 5})) << "the name found on disk is replaced";
  EXPECT_EQ(Files(), std::vector<std::string>{"motor.cfg"});
}

// A disk that refuses every write, whoever runs the test.
class FullDisk : public FileService {
 protected:
  bool WriteTemporary(const fs::path&, std::string_view, int& error) override {
    error = ENOSPC;
    return false;
  }
};

TEST_F(ConfigFolder, FailedWriteIsReportedAndKeepsTheOldFile) {
  StoreSlot(table, 0, kDigitalIn8, 1, Context());
  Write("MOTOR.CFG", "old");
  {
    FullDisk disk;
    ScopedFileService scoped(disk);
    // No answer is queued, yet the save goes on to the write, so the first box is the overwrite
    // question and the second the error.
    SaveConfiguration(table, Context());
  }
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[1].caption, "¡¡¡ E R R O R !!!");
  EXPECT_EQ(host.boxes[1].style, kExclamation);
  EXPECT_NE(host.boxes[1].text.find("MOTOR.CFG"), std::string::npos);
  EXPECT_NE(host.boxes[1].text.find(std::strerror(ENOSPC)), std::string::npos);
  EXPECT_EQ(Read("MOTOR.CFG"), "old");
  EXPECT_EQ(Files(), std::vector<std::string>{"MOTOR.CFG"}) << "no temporary file left behind";

  // A folder under the file's own name: the rename fails and the folder stays.
  fs::remove(dir / "MOTOR.CFG");
  fs::create_directory(dir / "MOTOR.CFG");
  host.boxes.clear();
  SaveConfiguration(table, Context());
  // One box instead of two: a folder of that name raises no overwrite question, so the error is
  // the first thing shown.
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].caption, "¡¡¡ E R R O R !!!");
  EXPECT_TRUE(fs::is_directory(dir / "MOTOR.CFG"));
  EXPECT_EQ(Files(), std::vector<std::string>{"MOTOR.CFG"});
}

TEST_F(ConfigFolder, WithoutAProgramNameSaveAndLoadDoNothing) {
  // Both files hold valid records. With an empty program name the composed name would be .CFG, so
  // an untouched table shows that neither that file nor the default was read.
  Write("ZIZIZEZU.CFG", Records({0, 11, 1}));
  Write(".CFG", Records({0, 12, 1}));
  SaveConfiguration(table, Context(true, ""));
  LoadConfiguration(table, Context(true, ""));
  EXPECT_EQ(Modules(table), "");
  EXPECT_EQ(table.lastRackSlot, 0) << "not even recomputed";
  EXPECT_EQ(Read(".CFG"), Records({0, 12, 1}));
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(host.repaints, 0);
}

// --- load -----------------------------------------------------------------

TEST_F(ConfigFolder, InvalidRecordsStopTheReadWithTheErrorMessage) {
  struct Case {
    const char* name;
    std::string file;
    const char* modules;  // what the table holds afterwards
  };
  const std::string first = Records({0, 12, 3});
  // Together with the accepted files below, the rows fix the ranges: slot 0 to 33, kind 11 to 49,
  // param 1 to 5, and listed analog kinds no higher than slot 7. In the first two rows a valid
  // record for slot 2 follows the bad one; its absence from the result shows that reading stops
  // there and does not skip ahead. Records before the bad one stay in the table.
  const Case cases[] = {
      {"kind 50 in the second record", first + Records({1, 50, 1, 2, 11, 1}), "0:12/3 "},
      {"param 0 in the first record", Records({0, 12, 0, 1, 11, 1}), ""},
      {"kind 10", first + Records({1, 10, 1}), "0:12/3 "},
      {"param 6", first + Records({1, 21, 6}), "0:12/3 "},
      {"slot 34", first + Records({34, 11, 1}), "0:12/3 "},
      {"slot -1", first + Records({-1, 11, 1}), "0:12/3 "},
      {"analog input in slot 8", first + Records({8, 33, 4}), "0:12/3 "},
      {"analog output in slot 20", first + Records({20, 44, 2}), "0:12/3 "},
      {"file ends inside a record", first + Records({1, 11}), "0:12/3 "},
      {"a single stray byte", std::string(1, '\x01'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SlotTable t;
    // Slot 9 lies past lastRackSlot, so it only disappears if the load clears the whole table and
    // not just the visible part.
    t.entries[9] = {kDigitalIn8, 2};  // a module from before, beyond the shown extent
    t.lastRackSlot = 3;
    host.boxes.clear();
    host.repaints = 0;
    Write("MOTOR.CFG", c.file);
    LoadConfiguration(t, Context(true));
    EXPECT_EQ(Modules(t), c.modules);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, ReadError("MOTOR.CFG"));
    EXPECT_EQ(host.boxes[0].caption, "¡¡¡ E R R O R !!!");
    EXPECT_EQ(host.boxes[0].style, kExclamation);
    EXPECT_EQ(t.lastRackSlot, 3) << "no recompute after a read error";
    EXPECT_EQ(host.repaints, 0);
  }
}

TEST_F(ConfigFolder, ReaderAcceptsUnlistedCodesAndAnalogModulesUpToSlot7) {
  // Kind 44 is analog and sits in slot 7, the last one allowed to it. Kinds 45 and 49 are in range
  // but not listed as modules, so the slot limit does not apply to them. Records need not be in
  // slot order.
  Write("MOTOR.CFG", Records({7, 44, 2, 8, 45, 5, 33, 49, 1, 1, 11, 1}));
  LoadConfiguration(table, Context());
  EXPECT_EQ(Modules(table), "1:11/1 7:44/2 8:45/5 33:49/1 ");
  EXPECT_EQ(table.lastRackSlot, 33);
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(ConfigFolder, LoadReplacesTheTableAndClosesChangedPanelsOnce) {
  StoreSlot(table, 2, kAnalogIn10V, 4, Context());
  StoreSlot(table, 12, kDigitalIn8, 1, Context());
  // Slot 0 comes twice: the later record wins, yet its panels close once. The closing order shows
  // the two stages, first the old table being emptied (2), then the new modules being stored (0
  // and 3).
  Write("Motor.Cfg", Records({0, 31, 2, 0, 32, 2, 3, 21, 3}));
  LoadConfiguration(table, Context(true));
  EXPECT_EQ(Modules(table), "0:32/2 3:21/3 ");
  EXPECT_EQ(table.lastRackSlot, 5);
  EXPECT_EQ(host.closed, (std::vector<int>{2, 0, 3}))
      << "slot 2 loses its module, 0 and 3 get one; slot 12 has no panels";
  EXPECT_EQ(host.repaints, 1);
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(ConfigFolder, BrokenFilesNeverUpsetTheLoad) {
  // An empty file is an empty configuration.
  StoreSlot(table, 4, kDigitalIn4, 1, Context());
  Write("MOTOR.CFG", "");
  LoadConfiguration(table, Context(true));
  EXPECT_EQ(Modules(table), "");
  EXPECT_EQ(table.lastRackSlot, 1);
  EXPECT_TRUE(host.boxes.empty());

  // A large file of valid records is read to its end.
  std::string big;
  // Every record is valid: slots 0 to 33, kinds 11 to 13, params 1 to 5. The last one the loop
  // writes for slot 33 is at i = 99993, with kind 11 and param 4, so finding 13 and 5 there proves
  // that the extra record at the very end was read.
  for (int i = 0; i < 100000; ++i) big += Records({i % 34, 11 + i % 3, 1 + i % 5});
  Write("MOTOR.CFG", big + Records({33, 13, 5}));
  LoadConfiguration(table, Context());
  EXPECT_EQ(table.entries[33].kind, 13);
  EXPECT_EQ(table.entries[33].param, 5);
  EXPECT_EQ(table.lastRackSlot, 33);
  EXPECT_TRUE(host.boxes.empty());

  // A folder under the file's name is no file: only the extent is recomputed.
  fs::remove(dir / "MOTOR.CFG");
  fs::create_directory(dir / "MOTOR.CFG");
  LoadConfiguration(table, Context());
  EXPECT_EQ(table.lastRackSlot, 33);
  EXPECT_TRUE(host.boxes.empty());

  // Nor is a device: a link to /dev/zero is not read as an endless file of
  // empty records.
  fs::remove(dir / "MOTOR.CFG");
  fs::create_symlink("/dev/zero", dir / "MOTOR.CFG");
  LoadConfiguration(table, Context());
  EXPECT_EQ(table.entries[33].kind, 13);
  EXPECT_TRUE(host.boxes.empty());
}

// --- default configuration ------------------------------------------------

TEST_F(ConfigFolder, LoadWithoutProgramFileBringsTheDefaultOnlyToAnEmptyTable) {
  Write("zizizezu.cfg", Records({0, 11, 3, 1, 21, 1}));
  LoadConfiguration(table, Context(true));
  EXPECT_EQ(Modules(table), "0:11/3 1:21/1 ");
  EXPECT_EQ(table.lastRackSlot, 3);
  EXPECT_EQ(host.repaints, 1);

  SlotTable byHand;
  // A single module is enough to keep the default out, even though the program has no file. The
  // load then only recomputes the extent: slot 6 needs slot 7 free, and 7 is already odd.
  byHand.entries[6] = {kDigitalOut8, 2};
  LoadConfiguration(byHand, Context(true));
  EXPECT_EQ(Modules(byHand), "6:22/2 ");
  EXPECT_EQ(byHand.lastRackSlot, 7);
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(ConfigFolder, ClearAsksAndRestoresTheDefault) {
  StoreSlot(table, 3, kAnalogIn1V, 2, Context());
  host.answers = {mb::kIdNo};
  ClearConfiguration(table, Context(true));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Desea BORRAR la configuración\r\nactual del autómata");
  EXPECT_EQ(host.boxes[0].caption, "AVISO");
  EXPECT_EQ(host.boxes[0].style, kQuestion);
  EXPECT_EQ(Modules(table), "3:32/2 ");
  EXPECT_EQ(host.repaints, 0);

  // Without a default file the rack is left with the CPU and slots 0 and 1 empty.
  ClearConfiguration(table, Context(true));
  EXPECT_EQ(Modules(table), "");
  EXPECT_EQ(table.lastRackSlot, 1);
  // Clearing closes the panels of slots 0 to 7 whether or not they held a module, unlike a load,
  // which closes only those that change.
  EXPECT_EQ(host.closed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(host.repaints, 1);

  Write("ZIZIZEZU.CFG", Records({0, 13, 4, 6, 34, 4}));
  StoreSlot(table, 20, kDigitalIn8, 1, Context());
  ClearConfiguration(table, Context());
  EXPECT_EQ(Modules(table), "0:13/4 6:34/4 ");
  EXPECT_EQ(table.lastRackSlot, 7);
  EXPECT_EQ(host.boxes.size(), 3u);
}

TEST_F(ConfigFolder, BrokenDefaultFileIsReportedByItsName) {
  Write("ZIZIZEZU.CFG", Records({0, 11, 1, 1, 99, 1}));
  EXPECT_FALSE(LoadDefaultConfiguration(table, Context()));
  EXPECT_EQ(Modules(table), "0:11/1 ");
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, ReadError("ZIZIZEZU.CFG"));

  // Through a recompute the extent still follows what was read.
  SlotTable t;
  // Recomputing an empty table tries the default file by itself, hence the second box. Unlike a
  // load that meets a bad record, it still sets the extent from what was read: a module in slot 0
  // leaves slot 1 free, so the result is 1.
  RecomputeExtent(t, Context());
  EXPECT_EQ(t.lastRackSlot, 1);
  EXPECT_EQ(Modules(t), "0:11/1 ");
  EXPECT_EQ(host.boxes.size(), 2u);
}

// A program in a folder of its own: neither its .CFG nor a ZIZIZEZU.CFG beside
// it, so the settings folder's default fills the rack; a default beside the
// program, or the program's own .CFG, still wins.
TEST_F(ConfigFolder, TheSettingsFolderDefaultStandsInForAFolderWithoutOne) {
  const fs::path settings = dir / "settings";
  fs::create_directory(settings);
  ASSERT_TRUE(EnsureDefaultConfiguration(settings));
  EXPECT_EQ(Read("settings/ZIZIZEZU.CFG"), Records({0, 11, 2, 1, 21, 3}));
  {
    std::ifstream example(ORVEX_SOURCE_DIR "/examples/ZIZIZEZU.CFG", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(example), {}), DefaultRackBytes());
  }
  RackContext ctx = Context(true);
  // Context leaves dir as the program's folder; this only adds the place to look when that folder
  // has neither file.
  ctx.defaultFolder = settings;

  struct Row {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* modules;
  } rows[] = {
      {"only the settings default", {}, "0:11/2 1:21/3 "},
      {"a default beside the program", {{"zizizezu.cfg", Records({0, 12, 1})}}, "0:12/1 "},
      {"the program's own file", {{"MOTOR.CFG", Records({2, 22, 4})}}, "2:22/4 "},
  };
  for (const Row& row : rows) {
    for (const auto& [name, bytes] : row.files) Write(name, bytes);
    // A new table for each row, since a default is only brought to an empty one; the row's files
    // are removed afterwards so that they cannot decide the next row.
    SlotTable t;
    LoadConfiguration(t, ctx);
    EXPECT_EQ(Modules(t), row.modules) << row.name;
    for (const auto& [name, bytes] : row.files) fs::remove(dir / name);
  }
  EXPECT_TRUE(host.boxes.empty());

  // Present already, in any case of its name: left as it is.
  fs::remove(settings / "ZIZIZEZU.CFG");
  // The file is created even though nothing is written to it. An empty file in another case counts
  // as present, so no second default may appear beside it and its content must stay empty.
  std::ofstream(settings / "zizizezu.cfg", std::ios::binary) << "";
  ASSERT_TRUE(EnsureDefaultConfiguration(settings));
  EXPECT_EQ(Read("settings/zizizezu.cfg"), "");
  EXPECT_FALSE(fs::exists(settings / "ZIZIZEZU.CFG"));
}

TEST_F(ConfigFolder, AFailedWriteOfTheDefaultIsAnswered) {
  FullDisk disk;
  ScopedFileService scoped(disk);
  const WriteResult result = EnsureDefaultConfiguration(dir);
  EXPECT_FALSE(result);
  EXPECT_EQ(result.reason, std::strerror(ENOSPC));
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

// --- module dialogs -------------------------------------------------------

TEST_F(ConfigFolder, StoreSlotClosesPanelsBelowSlot8AndRepaints) {
  StoreSlot(table, 3, kAnalogIn10V, 4, Context(true));
  StoreSlot(table, 9, kDigitalIn8, 1, Context(true));
  // Slot 9 repaints the rack but closes nothing, as only slots 0 to 7 have panels. Its module sets
  // the extent: slot 10 must be free, and the pair 10-11 ends at 11.
  EXPECT_EQ(host.closed, std::vector<int>{3});
  EXPECT_EQ(host.repaints, 2);
  EXPECT_EQ(table.lastRackSlot, 11);

  // Refused: outside the rack, analog above slot 7.
  StoreSlot(table, 34, kDigitalIn8, 1, Context(true));
  StoreSlot(table, -1, kDigitalIn8, 1, Context(true));
  StoreSlot(table, 8, kAnalogOut20mA, 2, Context(true));
  EXPECT_EQ(Modules(table), "3:33/4 9:12/1 ");
  EXPECT_EQ(host.repaints, 2);

  // With the rack closed nothing is asked of it.
  StoreSlot(table, 3, kModuleNone, 0, Context(false));
  EXPECT_EQ(host.closed.size(), 1u);
  EXPECT_EQ(host.repaints, 2);
  EXPECT_EQ(table.lastRackSlot, 11);
}

}  // namespace
}  // namespace orvex
