/*
 * Checks how an INI text is parsed, looked up, edited and written back, first on strings alone and
 * then on disk. The string tests mostly end in Text, which must keep the lines no setter touched,
 * apart from their line ends. The disk tests share a fixture with a folder of its own for each
 * test and go through Save, Load and the current FileService, so a failing service can be put in
 * place to see that the old file survives.
 */
#include "platform/profile_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "blocks/block_file.h"

namespace orvex {
namespace {

namespace fs = std::filesystem;

// Mixed line ends, a comment, junk, a key before any section, a repeated section
// and key, blanks and quotes around values.
constexpr const char* kSample =
    "stray=1\n"
    "; a comment\r\n"
    "[Main]\r\n"
    "  Width = 640  \n"
    "this line means nothing\r\n"
    "Face=\"Courier New\"\r\n"
    "Single='x'\r\n"
    "Lonely=\"\r\n"
    "width=999\r\n"
    "Digits=12px\r\n"
    "Letters=px\r\n"
    "Empty=\r\n"
    "Negative=-7\r\n"
    "Plus=+3\r\n"
    "Huge=4294967297\r\n"
    "=no key\r\n"
    "[broken\r\n"
    "[ other ]\r\n"
    "Width=5\r\n"
    "[MAIN]\r\n"
    "Height=480\r\n";

// The fallback is -1, so a -1 in the table means that GetInt found no value: the key is absent, or
// nothing follows its equals sign. Text without leading digits is different and gives 0, as "px"
// does.
TEST(ProfileFile, LookupTable) {
  const ProfileFile p = ProfileFile::Parse(kSample);
  struct Case {
    const char* section;
    const char* key;
    int value;
  };
  // 4294967297 is 2^32 + 1, so keeping the low 32 bits leaves 1.
  for (const Case& c : {
           Case{"Main", "Width", 640},     Case{"main", "WIDTH", 640},  // first of two, any case
           Case{"Main", "Digits", 12},     Case{"Main", "Letters", 0},
           Case{"Main", "Empty", -1},      Case{"Main", "Negative", -7},
           Case{"Main", "Plus", 3},        Case{"Main", "Huge", 1},  // wraps like 32 bits
           Case{"Main", "Missing", -1},    Case{"Other", "width", 5},
           Case{"Main", "Height", -1},     // only the first [Main] is searched
           Case{"Main", "stray", -1},      Case{"", "stray", -1},
           Case{"Main", "this line means nothing", -1},
       }) {
    EXPECT_EQ(p.GetInt(c.section, c.key, -1), c.value) << c.section << "/" << c.key;
  }
  EXPECT_EQ(p.GetString("MAIN", "face", "none"), "Courier New");
  EXPECT_EQ(p.GetString("Main", "Single", ""), "x");
  EXPECT_EQ(p.GetString("Main", "Lonely", ""), "\"");
  // The last argument caps the length once the quotes are gone: seven characters of Courier New,
  // not of the quoted text. The cap holds for the default too.
  EXPECT_EQ(p.GetString("Main", "Face", "", 7), "Courier");
  EXPECT_EQ(p.GetString("Main", "Nothing", "SYSTEM", 3), "SYS");
  EXPECT_EQ(p.GetString("Main", "Empty", "default"), "");
}

TEST(ProfileFile, UnchangedTextComesBackWithCrLf) {
  const std::string text = ProfileFile::Parse(kSample).Text();
  std::string expected;
  // Only a newline without a carriage return before it gains one, as after stray=1; junk,
  // comments, blanks and repeated keys must come back unchanged. The test for the first character
  // keeps c[-1] from reading before the string.
  for (const char* c = kSample; *c; ++c)
    if (*c == '\n' && (c == kSample || c[-1] != '\r'))
      expected += "\r\n";
    else
      expected += *c;
  EXPECT_EQ(text, expected);
  EXPECT_EQ(ProfileFile::Parse("no line end").Text(), "no line end\r\n");
  EXPECT_EQ(ProfileFile::Parse("").Text(), "");
}

TEST(ProfileFile, SettingUpdatesInPlaceAndAddsWhereItBelongs) {
  ProfileFile p = ProfileFile::Parse(
      "; top\r\n"
      "[Main]\r\n"
      "  Width = 640\r\n"
      "junk\r\n"
      "Height=480\r\n"
      "\r\n"
      "; about Next\r\n"
      "[Next]\r\n"
      "A=1");
  // The key is found in any case but keeps the file's spelling, while the indent and the blanks
  // around the equals sign go.
  p.SetInt("MAIN", "width", 800);
  // Depth has to follow Height, ahead of the blank line and the comment, so that the comment stays
  // next to the section it describes.
  p.SetInt("main", "Depth", -3);
  p.SetString("Next", "B", "two");
  p.SetString("New", "C", "");
  EXPECT_EQ(p.Text(),
            "; top\r\n"
            "[Main]\r\n"
            "Width=800\r\n"
            "junk\r\n"
            "Height=480\r\n"
            "Depth=-3\r\n"
            "\r\n"
            "; about Next\r\n"
            "[Next]\r\n"
            "A=1\r\n"
            "B=two\r\n"
            "\r\n"
            "[New]\r\n"
            "C=\r\n");
  ProfileFile empty;
  empty.SetInt("S", "K", 1);
  EXPECT_EQ(empty.Text(), "[S]\r\nK=1\r\n");
}

TEST(ProfileFile, StringsComeBackAsWritten) {
  for (const char* value : {"plain", " padded ", "\"quoted\"", "'single'", "a=b;c", "", "\""}) {
    // The value is read back from the written text, not from the object that was set, so the
    // writer must protect outer blanks and quotes that the parser would strip.
    ProfileFile p;
    p.SetString("S", "K", value);
    EXPECT_EQ(ProfileFile::Parse(p.Text()).GetString("S", "K", "?"), value) << value;
  }
  ProfileFile p;
  // A line break kept inside a value would start a new line in the file, so both its characters
  // are dropped.
  p.SetString("S", "K", "two\r\nlines");
  EXPECT_EQ(p.Text(), "[S]\r\nK=twolines\r\n");
}

class ProfileFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The seed and the test's name can repeat from run to run, so leftovers are removed before the
    // folder is made.
    dir = fs::temp_directory_path() /
          ("orvex-profile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir / "locked", fs::perms::owner_all, ec);
    fs::remove_all(dir);
  }
  void Write(const fs::path& path, const std::string& text) {
    // Binary mode keeps line ends as given, and the unnamed stream closes at the end of the
    // statement, so the bytes are written before the next step reads them.
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Read(const fs::path& path) { return FileService::Current().Read(path).value_or("<missing>"); }
  fs::path dir;
};

TEST_F(ProfileFolder, SaveCreatesTheFolderAndLoadReadsItBack) {
  ProfileFile p;
  p.SetInt("Varios", "SalvarDB", 7);
  const fs::path path = dir / "a" / "b" / "LUMET.INI";
  ASSERT_TRUE(p.Save(path));
  EXPECT_EQ(Read(path), "[Varios]\r\nSalvarDB=7\r\n");
  EXPECT_EQ(ProfileFile::Load(path).GetInt("varios", "salvardb", 0), 7);
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1)
      << "no temporary file left behind";
}

TEST_F(ProfileFolder, MissingOrUnreadableFileLoadsEmpty) {
  EXPECT_EQ(ProfileFile::Load(dir / "none.ini").Text(), "");
  EXPECT_EQ(ProfileFile::Load(dir).Text(), "") << "a folder is no file";
}

TEST_F(ProfileFolder, FailedSaveAnswersFalseAndKeepsTheOldFile) {
  ProfileFile p;
  p.SetInt("S", "K", 2);

  Write(dir / "plain", "not a folder");
  EXPECT_FALSE(p.Save(dir / "plain" / "LUMET.INI"));
  EXPECT_EQ(Read(dir / "plain"), "not a folder");

  fs::create_directories(dir / "taken" / "inside");
  EXPECT_FALSE(p.Save(dir / "taken")) << "the name is a folder";
  EXPECT_TRUE(fs::is_directory(dir / "taken" / "inside"));
}

// A disk that refuses every write, whoever runs the test.
class FullDisk : public FileService {
 protected:
  bool WriteTemporary(const fs::path&, std::string_view, int& error) override {
    error = ENOSPC;
    return false;
  }
};

TEST_F(ProfileFolder, FailedWriteKeepsTheOldFileAndSaysWhy) {
  ProfileFile p;
  p.SetInt("S", "K", 2);
  Write(dir / "LUMET.INI", "[S]\r\nK=1\r\n");
  // disk is declared before scoped and so outlives it. Only the write is overridden, so the Read
  // below still reaches the file while the replacement is in force.
  FullDisk disk;
  ScopedFileService scoped(disk);
  const WriteResult result = p.Save(dir / "LUMET.INI");
  EXPECT_FALSE(result);
  EXPECT_EQ(result.reason, std::strerror(ENOSPC));
  EXPECT_EQ(Read(dir / "LUMET.INI"), "[S]\r\nK=1\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
      << "no temporary file left behind";
}

TEST_F(ProfileFolder, SaveReplacesTheOldFileThroughALink) {
  Write(dir / "real.ini", "[S]\r\nK=1\r\n");
  fs::create_symlink(dir / "real.ini", dir / "link.ini");
  ProfileFile p = ProfileFile::Load(dir / "link.ini");
  p.SetInt("S", "K", 3);
  ASSERT_TRUE(p.Save(dir / "link.ini"));
  // Renaming a new file onto the link would turn the link into a plain file; the save has to
  // replace the file it names.
  EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
  EXPECT_EQ(Read(dir / "real.ini"), "[S]\r\nK=3\r\n");
}

// A replaced file keeps its permissions, not those the temporary file was made
// with; through a link, the file it names keeps them.
TEST_F(ProfileFolder, ReplacedFileKeepsItsMode) {
  const struct {
    const char* name;
    fs::perms mode;
    bool throughLink;
  } cases[] = {
      {"0740", static_cast<fs::perms>(0740), false},
      {"0600", static_cast<fs::perms>(0600), false},
      {"0604 through a link", static_cast<fs::perms>(0604), true},
  };
  for (const auto& c : cases) {
    const fs::path real = dir / "real.ini", link = dir / "link.ini";
    fs::remove(real);
    fs::remove(link);
    Write(real, "[S]\r\nK=1\r\n");
    // Set once the file exists, because the mode it is created with depends on the process's
    // umask.
    fs::permissions(real, c.mode);
    if (c.throughLink) fs::create_symlink(real, link);
    const char* name = c.name;
    ASSERT_TRUE(FileService::Current().Write(c.throughLink ? link : real, "[S]\r\nK=2\r\n")) << name;
    EXPECT_EQ(Read(real), "[S]\r\nK=2\r\n") << name;
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::mask, c.mode) << name;
  }
}

}  // namespace
}  // namespace orvex
