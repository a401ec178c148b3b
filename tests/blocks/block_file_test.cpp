/*
 * Checks how block files become stored blocks: hexadecimal texts and file names first, then line
 * splitting and parsing, loading a program folder, and the store's directory and label search. A
 * block's type and number come from the file name's extension, so RegisterEditorText and
 * LoadProgramFiles both depend on the name rules tested near the top. The ProgramFolder tests work
 * on real files in a temporary folder; the others pass texts directly. The last test covers
 * data-block text, which is read into words instead of statements.
 */
#include "blocks/block_file.h"
#include "blocks/data_block_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace orvex {
namespace {

namespace fs = std::filesystem;

TEST(HexTexts, ByteTextAndTextValue) {
  EXPECT_EQ(HexByteText(1), "01");
  EXPECT_EQ(HexByteText(255), "FF");
  EXPECT_EQ(HexByteText(0x1A3), "A3");
  struct Case {
    const char* text;
    int value;
    bool valid;
  };
  // An empty text counts as a valid 0, four digits are the most accepted, and lower-case digits
  // are refused. A failed text may still carry a value: "1G" leaves 16, the worth of its first
  // digit.
  for (const Case& c : {Case{"", 0, true}, Case{"0A", 10, true}, Case{"FFFF", 65535, true},
                        Case{"12345", 0, false}, Case{"0a", 0, false}, Case{"1G", 16, false}}) {
    const HexValue v = HexTextValue(c.text);
    EXPECT_EQ(v.value, c.value) << c.text;
    EXPECT_EQ(v.valid, c.valid) << c.text;
  }
}

TEST(BlockFileNames, RecognisedAndIgnored) {
  struct Case {
    const char* name;
    bool block;
    char type;
    int number;
  };
  // The extension is a type letter and exactly two hexadecimal digits, in either case: ".P0a" is P
  // 10 and ".S10" is S 16, not 10.
  for (const Case& c : {Case{"MOTOR.O01", true, 'O', 1}, Case{"motor.dff", true, 'D', 255},
                        Case{"Motor.P0a", true, 'P', 10}, Case{"MOTOR.S10", true, 'S', 16},
                        Case{"MOTOR.O1", false, 0, 0}, Case{"MOTOR.OXY", false, 0, 0},
                        Case{"MOTOR.CFG", false, 0, 0}, Case{"MOTOR.X01", false, 0, 0},
                        Case{"MOTOR", false, 0, 0}}) {
    const auto id = BlockIdFromFileName(c.name);
    EXPECT_EQ(id.has_value(), c.block) << c.name;
    // EXPECT does not stop the test, so this guard keeps an empty id from being dereferenced after
    // a failed check.
    if (id && c.block) {
      EXPECT_EQ(id->type, c.type) << c.name;
      EXPECT_EQ(id->number, c.number) << c.name;
    }
  }
  EXPECT_EQ(BlockFileName("MOTOR", 'P', 10), "MOTOR.P0A");
  // A new file's program name is cut to 8 characters; BlockFileName above is given a name short
  // enough to stay whole.
  EXPECT_EQ(NewBlockFileName("MOTORCONTROL", 'P', 10), "MOTORCON.P0A");
}

TEST(BlockText, EditorParseDropsBlankLinesCutsAndRewrites) {
  ParseOptions options;
  std::string rewritten;
  const std::string longLine = "U E 0.0 ;" + std::string(90, 'x');
  const auto lines =
      ParseBlockText("u e 0.0\r\n\r\n= a 4.0\n" + longLine + "\r\n", options, &rewritten);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].operation, "=");
  // The line is cut to 79 characters, and 8 of them stand before the semicolon, so 71 remain for
  // the comment, semicolon included.
  EXPECT_EQ(lines[2].comment->size(), 79u - 8u);
  // Each rewritten line here is 18 characters long, so 36 covers the first two. The blank line
  // between them is gone and the letters are upper case.
  EXPECT_EQ(rewritten.substr(0, 36), "      :\tU\tE\t0.0\t\r\n      :\t=\tA\t4.0\t\r\n");
}

TEST(BlockText, LineEnds) {
  // CR LF, LF and a CR alone each end one line; an empty line stays a line.
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd\r\n\r\ne"),
            (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
  // A line end at the very end of the text opens no further empty line.
  EXPECT_EQ(SplitLines("a\r"), std::vector<std::string>{"a"});
}

TEST(BlockText, RegisterEditorTextUsesTheFileName) {
  BlockStore store;
  ParseOptions options;
  const std::string shown = RegisterEditorText(store, "MOTOR.P0A", "BE", options);
  // ASSERT stops the test here, because the next line dereferences what Find returns.
  ASSERT_TRUE(store.Exists('P', 10));
  EXPECT_EQ(store.Find('P', 10)->LineCount(), 1);
  EXPECT_EQ(shown, "      :\tBE\t\t\t\r\n");
}

class ProgramFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture do not share a folder.
    dir = fs::temp_directory_path() /
          ("orvex-blocks-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted earlier run may have left, since stray block files would change
    // the counts.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& name, const std::string& text) {
    // Binary mode keeps CR LF and LF exactly as given. The temporary stream closes at the end of
    // the statement, so the file is complete when Write returns.
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  fs::path dir;
};

TEST_F(ProgramFolder, LoadsBlockFilesInAnyCase) {
  Write("MOTOR.O01", "U E 0.0\r\n= A 4.0\r\n");
  Write("motor.p02", "NOP 0\n");
  Write("Motor.Fb1", "BE\n");
  Write("motor.dff", "KF +1\r\n");
  Write("MOTOR.CFG", "xx");
  Write("MOTOR.O1", "NOP 0");
  Write("OTHER.O01", "NOP 0");
  fs::create_directories(dir / "MOTOR.O02");
  BlockStore store;
  ParseOptions options;
  LoadProgramFiles(store, dir, "MOTOR", options);
  // Four of the eight entries count. The others have no block extension, just one digit, another
  // program's name, or are a folder instead of a file.
  EXPECT_EQ(store.Blocks().size(), 4u);
  EXPECT_TRUE(store.Exists('O', 1));
  EXPECT_TRUE(store.Exists('P', 2));
  // The digits after F are hexadecimal, so "Fb1" is F 177.
  EXPECT_TRUE(store.Exists('F', 0xB1));
  EXPECT_TRUE(store.Exists('D', 255));
  // Lines are numbered from 1, so this is the statement "= A 4.0".
  EXPECT_EQ(store.Find('O', 1)->Line(2).operandAddress, "4.0");
  EXPECT_EQ(FindFileNoCase(dir, "MOTOR.P02"), dir / "motor.p02");
}

TEST_F(ProgramFolder, SkipsNamesThatLeadToDevices) {
  // A block file that is a FIFO or a link to a device would hang the read or be
  // registered as an empty block; only ordinary files count.
  Write("MOTOR.O01", "NOP 0\n");
  // Without the FIFO the check on P 1 would pass for the wrong reason, so a failed mkfifo ends the
  // test.
  ASSERT_EQ(::mkfifo((dir / "MOTOR.P01").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "MOTOR.P02");
  BlockStore store;
  ParseOptions options;
  LoadProgramFiles(store, dir, "MOTOR", options);
  EXPECT_EQ(store.Blocks().size(), 1u);
  EXPECT_FALSE(store.Exists('P', 1));
  EXPECT_FALSE(store.Exists('P', 2));
}

TEST_F(ProgramFolder, LoadingKeepsBlocksTheStoreHolds) {
  Write("MOTOR.O01", "U E 0.0\n");
  BlockStore store;
  ParseOptions options;
  // Two lines here against one in the file let LineCount tell which text the store kept.
  RegisterEditorText(store, "MOTOR.O01", "NOP 0\nNOP 1\n", options);
  LoadProgramFiles(store, dir, "motor", options);
  EXPECT_EQ(store.Find('O', 1)->LineCount(), 2) << "the editor's text wins";
  EXPECT_EQ(store.Directory().columns[0].count, 1);
}

TEST(ProgramChoice, FolderAndUpperCasedBaseName) {
  const ProgramChoice c = ProgramFromPath("/home/ana/plc/motor.o01");
  EXPECT_EQ(c.directory, fs::path("/home/ana/plc"));
  EXPECT_EQ(c.programName, "MOTOR");
  EXPECT_EQ(ProgramFromPath("MOTOR.O01").directory, fs::path("."));
}

TEST(BlockStore, RegisterReplacesAndListsOnce) {
  BlockStore store;
  ParseOptions options;
  RegisterEditorText(store, "P.P03", "NOP 0", options);
  RegisterEditorText(store, "P.P03", "NOP 0\nNOP 1", options);
  RegisterEditorText(store, "P.S03", "NOP 0", options);
  EXPECT_EQ(store.Blocks().size(), 2u);
  EXPECT_EQ(store.Find('P', 3)->LineCount(), 2);
  // Column 1 lists the P blocks. Registering P 3 twice leaves one entry, the next entry is marked
  // free by -1, and the S block adds to no column although the store holds it.
  EXPECT_EQ(store.Directory().columns[1].count, 1);
  EXPECT_EQ(store.Directory().columns[1].entries[0].number, 3);
  EXPECT_EQ(store.Directory().columns[1].entries[1].number, -1);
  for (const auto& column : store.Directory().columns)
    if (&column != &store.Directory().columns[1]) {
      EXPECT_EQ(column.count, 0);
    }
}

TEST(BlockStore, DirectoryListsAtMost64PerType) {
  BlockStore store;
  ParseOptions options;
  // The number passes through the name in hexadecimal: 69 is written as "P.F45" and read back as
  // 69.
  for (int n = 0; n < 70; ++n) RegisterEditorText(store, BlockFileName("P", 'F', n), "BE", options);
  EXPECT_EQ(store.Directory().columns[2].count, 64);
  EXPECT_TRUE(store.Exists('F', 69)) << "still registered and executable";
}

TEST(BlockStore, FindLabelCountsAndReportsErrors) {
  ParseOptions options;
  BlockRecord block('P', 1,
                    ParseBlockText("M1: NOP 0\nM2: NOP 0\nM1: NOP 0\nNOP 0", options));
  uint8_t error = 0;
  EXPECT_EQ(block.FindLabel("M2:", error), 2);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(block.FindLabel("M1:", error), 1);
  EXPECT_EQ(error, 13);
  // Cleared before the next call so that a code left by the previous one cannot be taken for its
  // result.
  error = 0;
  EXPECT_EQ(block.FindLabel("M9:", error), 0);
  EXPECT_EQ(error, 14);
  error = 0;
  EXPECT_EQ(block.FindLabel("m2:", error), 0) << "labels compare case-sensitively";
}

// A data-block file read as initial values: one constant a line, by the rules
// of a load's constant; the first bad line stops the file.
TEST(DataBlockText, ConstantsAndTheFirstBadLine) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<int16_t> words;
    int errorLine;
  };
  // Expected words follow each constant's form: KY 1,2 is 1 * 256 + 2 = 0x0102, KC AB holds the
  // two character codes, and KT 100.2 puts the time base 2 in front of the decimal digits 100,
  // giving 0x2100. In "kc #a#b" the # keeps the letter lower case, hence 0x6162.
  const Case cases[] = {
      {"every constant form", "KF +100\nKF -1\nKH 00FF\nKM 0000000000000101\nKY 1,2\nKC AB\nKT 100.2\nKZ 123\nKB 7",
       {100, -1, 0xFF, 5, 0x0102, 0x4142, 0x2100, 0x123, 7}, 0},
      {"labels, comments and blank lines", "; DB 5\r\n0:  KF +1  ;first\r\n\r\n   \r\n1:  KF +2\r\n",
       {1, 2}, 0},
      {"lower case", "kh 00ff\nkc #a#b", {0xFF, 0x6162}, 0},
      {"as a block received from a controller is written",
       "   0:  KH = 0005\r\n   1:  KH = FFFE\r\n   2:  KF = -3\r\n", {5, -2, -3}, 0},
      {"an equals sign without value", "KH =", {}, 1},
      {"an equals sign twice", "KH = = 0005", {}, 1},
      {"an empty file has no words", "", {}, 0},
      {"a statement", "KF +1\nL KF 2", {}, 2},
      {"an operand area", "KF +1\nMW 10", {}, 2},
      {"a constant out of range", "KY 256,0", {}, 1},
      {"a constant without value", "KF", {}, 1},
      {"a comment without semicolon", "KF +1 x", {}, 1},
  };
  for (const Case& c : cases) {
    const DataBlockWords read = ParseDataBlockText(c.text);
    EXPECT_EQ(read.words, c.words) << c.name;
    EXPECT_EQ(read.errorLine, c.errorLine) << c.name;
  }
}

}  // namespace
}  // namespace orvex
