/*
 * Checks that settings survive the trip through an INI-style profile: Settings are written to a
 * ProfileFile, turned into text, parsed and read back. Reading fills in defaults for absent keys
 * and narrows some numbers, while writing changes only its own keys and leaves other lines in
 * place. The last test covers the default path of the file, which depends on two environment
 * variables that it must put back.
 */
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvex {
namespace {

// Every key of the table in its order, as an empty file receives them.
constexpr const char* kDefaultsText =
    "[VentanaPrincipal]\r\n"
    "PosicionX=0\r\nPosicionY=0\r\nAncho=640\r\nAlto=480\r\nMaximizada=1\r\n"
    "SintaxisON=0\r\nMinimizaON=0\r\n"
    "\r\n[VentanaEjecucion]\r\n"
    "VentPCX=0\r\nVentPCY=0\r\nVentPCW=320\r\nVentPCH=240\r\n"
    "\r\n[VentanaStatusPC]\r\n"
    "StatusPCX=0\r\nStatusPCY=0\r\nStatusPCW=320\r\nStatusPCH=240\r\n"
    "\r\n[VentanaStatusAG]\r\n"
    "StatusAGX=0\r\nStatusAGY=0\r\nStatusAGW=320\r\nStatusAGH=240\r\n"
    "\r\n[ConfiguracionStatus]\r\n"
    "FilasStatusPC=1\r\nColumnasStatusPC=1\r\nFilasStatusAG=1\r\nColumnasStatusAG=1\r\n"
    "\r\n[Varios]\r\n"
    "CanalSerie=1\r\nServidor=1\r\nSalvarDB=0\r\nCargarDB=0\r\n"
    "\r\n[Fuentes]\r\n"
    "NombreFuenteEditor=SYSTEM\r\nTamanoFuenteEditor=13\r\n"
    "NegritaFuenteEditor=1\r\nCursivaFuenteEditor=0\r\n"
    "NombreFuenteStatus=SYSTEM\r\nTamanoFuenteStatus=13\r\n"
    "NegritaFuenteStatus=1\r\nCursivaFuenteStatus=0\r\n";

TEST(Settings, DefaultsWithoutAFile) {
  const Settings s = ReadSettings(ProfileFile{});
  EXPECT_EQ(s, Settings{});
  // The comparison above would still pass if a default changed in the struct, so the values
  // themselves are pinned here.
  EXPECT_EQ(s.maximized, 1);
  EXPECT_EQ(s.width, 640);
  EXPECT_EQ(s.height, 480);
  EXPECT_EQ(s.editorFont, (FontDescription{"SYSTEM", 13, true, false}));
  EXPECT_EQ(s.statusFont, (FontDescription{"SYSTEM", 13, true, false}));
  EXPECT_EQ(s.serverKind, 1);
  EXPECT_EQ(s.serialPort, 1);
  EXPECT_EQ(s.rack, (WindowPlace{0, 0, 320, 240}));
}

TEST(Settings, WritesEveryKeyInTableOrder) {
  ProfileFile p;
  WriteSettings(Settings{}, p);
  // The whole text is compared, so key order, line ends and the blank line between sections all
  // count.
  EXPECT_EQ(p.Text(), kDefaultsText);
}

TEST(Settings, RoundTripOfEveryField) {
  Settings s;
  s.posX = -4, s.posY = 8, s.width = 1024, s.height = 700, s.maximized = 0;
  s.autoSyntax = true, s.autoMinimize = true;
  s.rack = {1, 2, 3, 4}, s.pcStatus = {5, 6, 7, 8}, s.agStatus = {9, 10, 11, 12};
  s.pcRows = 3, s.pcColumns = 4, s.agRows = 5, s.agColumns = 6;
  s.serialPort = 4, s.serverKind = 2, s.saveDb = 9;
  s.editorFont = {"Courier New", 16, false, true};
  s.statusFont = {"DejaVu Sans", -11, true, true};
  ProfileFile p;
  WriteSettings(s, p);
  // Going through the text tests the formatting too. A key lost on the way would come back as its
  // default, for example a width of 640 where 1024 was set.
  EXPECT_EQ(ReadSettings(ProfileFile::Parse(p.Text())), s);
}

TEST(Settings, KeysOfOthersAndHandWrittenValuesSurvive) {
  const std::string text =
      "; written by hand\r\n"
      "[varios]\r\n"
      "salvardb = 7\r\n"
      "Extra=keep me\r\n"
      "\r\n"
      "[VentanaStatusPC]\r\n"
      "StatusSt1=MB 5.0\r\n"
      "StatusCode1=Hex\r\n"
      "StatusSt2=DW 10.3\r\n"
      "StatusPCW=500\r\n";
  // The same object is read and then written, which is what keeps the foreign lines. Section and
  // key names match in any case and keep their spelling; only the blanks around the equals sign
  // go, so "salvardb = 7" ends as "salvardb=7".
  ProfileFile p = ProfileFile::Parse(text);
  const Settings s = ReadSettings(p);
  EXPECT_EQ(s.saveDb, 7);
  EXPECT_EQ(s.pcStatus.width, 500);
  WriteSettings(s, p);
  const std::string written = p.Text();
  for (const char* line : {"; written by hand\r\n[varios]\r\nsalvardb=7\r\nExtra=keep me\r\n",
                           "StatusSt1=MB 5.0\r\nStatusCode1=Hex\r\nStatusSt2=DW 10.3\r\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line << "\nin\n" << written;
  EXPECT_EQ(written.find("[Varios]"), std::string::npos) << "the section is found in any case";
  EXPECT_EQ(ReadSettings(ProfileFile::Parse(written)), s);
}

TEST(Settings, BytesKeepTheLowBitsAndFlagsAreNonZero) {
  struct Case {
    const char* line;  // in [Varios], [VentanaPrincipal] or [Fuentes] as the key needs
    const char* section;
    bool (*check)(const Settings&);
  };
  // Byte fields keep the low eight bits: 258 becomes 2 and -1 becomes 255, while SalvarDB holds
  // 70000 whole. SintaxisON is true for 256 because the full number is tested, but
  // NegritaFuenteEditor is false for 256, whose low byte is 0.
  const Case cases[] = {
      {"CanalSerie=258", "Varios", [](const Settings& s) { return s.serialPort == 2; }},
      {"Servidor=-1", "Varios", [](const Settings& s) { return s.serverKind == 255; }},
      {"SalvarDB=70000", "Varios", [](const Settings& s) { return s.saveDb == 70000; }},
      {"CargarDB=1", "Varios", [](const Settings& s) { return s.loadDataBlocks; }},
      {"SintaxisON=256", "VentanaPrincipal", [](const Settings& s) { return s.autoSyntax; }},
      {"MinimizaON=-1", "VentanaPrincipal", [](const Settings& s) { return s.autoMinimize; }},
      {"Maximizada=2", "VentanaPrincipal", [](const Settings& s) { return s.maximized == 2; }},
      {"NegritaFuenteEditor=256", "Fuentes",
       [](const Settings& s) { return !s.editorFont.bold; }},
      {"CursivaFuenteStatus=3", "Fuentes", [](const Settings& s) { return s.statusFont.italic; }},
      {"NombreFuenteStatus=\"  Spaced  \"", "Fuentes",
       [](const Settings& s) { return s.statusFont.face == "  Spaced  "; }},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("[") + c.section + "]\r\n" + c.line + "\r\n";
    EXPECT_TRUE(c.check(ReadSettings(ProfileFile::Parse(text)))) << c.line;
  }
  // A font name is cut to 80 characters, here from 100.
  const std::string longFace = "[Fuentes]\r\nNombreFuenteEditor=" + std::string(100, 'F') + "\r\n";
  EXPECT_EQ(ReadSettings(ProfileFile::Parse(longFace)).editorFont.face, std::string(80, 'F'));
}

TEST(Settings, DefaultPathFollowsTheConfigFolder) {
  const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
  const char* savedHome = std::getenv("HOME");
  // The values are copied before the first setenv, which may invalidate the pointers from getenv.
  // Later the pointers only tell whether a variable was set.
  const std::string config = savedConfig ? savedConfig : "";
  const std::string home = savedHome ? savedHome : "";

  setenv("HOME", "/home/ana", 1);
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(DefaultSettingsPath(), "/cfg/orvex/LUMET.INI");
  // A relative XDG_CONFIG_HOME is treated as if unset, and the path falls back to .config under
  // HOME.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(DefaultSettingsPath(), "/home/ana/.config/orvex/LUMET.INI");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(DefaultSettingsPath(), "/home/ana/.config/orvex/LUMET.INI");

  // A variable that was not set is removed again, not left empty. The EXPECT checks above do not
  // end the test, so this restore runs even when one of them fails.
  savedConfig ? setenv("XDG_CONFIG_HOME", config.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
  savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
}  // namespace orvex
