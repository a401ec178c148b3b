/*
 * Prepares student submissions, folders and zips, in temporary folders and checks which files are
 * taken and what is noted about the rest. PrepareSubmission copies the usable files to a private
 * folder and returns their names, the notes and, when nothing can be used, a failure. A bad file
 * costs a note and leaves the others usable; a bad submission as a whole sets the failure. One
 * test puts a failing file service in place to reach the read and write errors, and the last picks
 * the main program from a list of names.
 */
#include "grading/submission.h"

#include <gtest/gtest.h>

#include "grading_fixtures.h"
#include "platform/file_service.h"

namespace orvex::grading {
namespace {

using test::TempFolder;
using test::WriteZip;

// Looks for a part of a note, so a test can name the file and the reason without fixing the whole
// sentence.
bool HasNote(const PreparedSubmission& s, const std::string& text) {
  for (const std::string& note : s.notes)
    if (note.find(text) != std::string::npos) return true;
  return false;
}

// Joins the notes for the failure messages, so that a failed HasNote shows what was noted instead.
std::string Notes(const PreparedSubmission& s) {
  std::string all;
  for (const std::string& note : s.notes) all += note + "\n";
  return all;
}

TEST(Submission, ProgramFileNames) {
  // A base name of plain letters, digits, "_" or "-", then CFG or a block letter with two
  // hexadecimal digits, in either case. The refused names break this in one place apiece: one
  // digit in O1, a space, an ñ, an empty base, or something after the extension.
  for (const char* name : {"MOTOR.O01", "motor.p0a", "Mi_Motor-2.FFF", "ZIZIZEZU.CFG", "X.D05"})
    EXPECT_TRUE(IsProgramFileName(name)) << name;
  for (const char* name : {"motor.run", "MOTOR.O1", "mi motor.O01", "ñu.O01", ".O01", "MOTOR.O01.bak"})
    EXPECT_FALSE(IsProgramFileName(name)) << name;
}

// A folder with every kind of bad file: each is left out with its note, the good
// ones are copied, and nothing is written outside the private folder.
TEST(Submission, FolderBadFilesAreLeftOutWithTheirNotes) {
  TempFolder class_, out;
  class_.Write("secreto.O02", "      BE\r\n");
  class_.Write("ana/MOTOR.O01", test::kMotorProgram);
  // The configuration file holds zero bytes and is still accepted, while the zero byte in
  // BINARIO.P01 gets that file refused: the text rule applies to program blocks, not to .CFG.
  class_.Write("ana/MOTOR.CFG", std::string("\x00\x21\x00\x00\x00\x00", 6));
  class_.Write("ana/BINARIO.P01", std::string("MZ\x00\x01\x02", 5));
  class_.Write("ana/notas.txt", "hola");
  class_.Write("ana/.DS_Store", "Mac");
  // Both links point to readable program files. FUERA leads out of ana/ and is refused; DENTRO
  // stays within it and is copied under the link's own name.
  std::filesystem::create_symlink(class_ / "secreto.O02", class_ / "ana/FUERA.P02");
  std::filesystem::create_symlink(class_ / "ana/MOTOR.O01", class_ / "ana/DENTRO.P03");
  {
    std::ofstream big(class_ / "ana/GRANDE.P04", std::ios::binary);
  }
  std::filesystem::resize_file(class_ / "ana/GRANDE.P04", 100u << 20);  // sparse: 100 MB
  const auto before = class_.Files();

  const PreparedSubmission s = PrepareSubmission(class_ / "ana", out / "ana");
  // Bad files are no failure of the submission. Stopping here otherwise keeps one refusal from
  // showing up as a string of wrong lists and notes.
  ASSERT_FALSE(s.failure) << *s.failure;
  EXPECT_EQ(s.files, (std::vector<std::string>{"DENTRO.P03", "MOTOR.CFG", "MOTOR.O01"}));
  EXPECT_TRUE(HasNote(s, "BINARIO.P01: archivo binario")) << Notes(s);
  EXPECT_TRUE(HasNote(s, "FUERA.P02: enlace simbólico que sale de la entrega")) << Notes(s);
  EXPECT_TRUE(HasNote(s, "GRANDE.P04: demasiado grande (104857600 bytes")) << Notes(s);
  EXPECT_TRUE(HasNote(s, "no se han usado: notas.txt")) << Notes(s);
  // The student's folder must be left as it was; the next line checks that the private folder got
  // the three good files and nothing else.
  EXPECT_EQ(class_.Files(), before);
  EXPECT_EQ(out.Files(), (std::vector<std::string>{"ana/DENTRO.P03", "ana/MOTOR.CFG", "ana/MOTOR.O01"}));
}

// Zips: entries that would land outside, links, a bomb; a zip of one folder is
// read as that folder.
TEST(Submission, ZipEntriesAreChecked) {
  TempFolder class_, out;
  // The fourth entry is marked as a link by its third field, and its bytes are the link's target.
  // BOMBA holds 20 << 20 = 20971520 spaces, which pack into very little.
  WriteZip(class_ / "bea.zip", {{"bea/MOTOR.O01", test::kMotorProgram},
                                {"bea/../../FUERA.O02", "      BE\r\n"},
                                {"/tmp/ABSOLUTO.O03", "      BE\r\n"},
                                {"bea/ENLACE.P01", "/etc/passwd", true},
                                {"bea/BOMBA.P02", std::string(20u << 20, ' ')},
                                {"bea/sub/HONDO.P03", "      BE\r\n"},
                                {"__MACOSX/bea/._MOTOR.O01", "Mac"},
                                {"bea/.DS_Store", "Mac"}});
  // The target lies two levels deep on purpose. If "bea/../../FUERA.O02" were followed from there,
  // it would land in out/trabajo, where the listing of out below would show it.
  const PreparedSubmission s = PrepareSubmission(class_ / "bea.zip", out / "trabajo/bea");
  ASSERT_FALSE(s.failure) << *s.failure;
  // The "bea/" in front is dropped because the zip is read as that folder, even with the __MACOSX
  // entry beside it. Files in a deeper folder, such as bea/sub, are noted as unused.
  EXPECT_EQ(s.files, (std::vector<std::string>{"MOTOR.O01"}));
  EXPECT_TRUE(HasNote(s, "bea/../../FUERA.O02: ruta que sale de la carpeta")) << Notes(s);
  EXPECT_TRUE(HasNote(s, "/tmp/ABSOLUTO.O03: ruta que sale de la carpeta")) << Notes(s);
  EXPECT_TRUE(HasNote(s, "bea/ENLACE.P01: enlace simbólico")) << Notes(s);
  EXPECT_TRUE(HasNote(s, "bea/BOMBA.P02: demasiado grande (20971520 bytes")) << Notes(s);
  EXPECT_TRUE(HasNote(s, "no se han usado: bea/sub/HONDO.P03")) << Notes(s);
  EXPECT_EQ(out.Files(), (std::vector<std::string>{"trabajo/bea/MOTOR.O01"}));
  EXPECT_EQ(class_.Files(), (std::vector<std::string>{"bea.zip"}));
}

TEST(Submission, WholeSubmissionRefusals) {
  TempFolder class_, out;
  class_.Write("roto.zip", "esto no es un zip");
  class_.Write("texto.txt", "hola");
  std::vector<test::ZipEntry> many;
  // Twenty entries of 10 bytes make 200 bytes, so the number of entries is the one limit this zip
  // exceeds.
  for (int i = 0; i < 20; ++i) many.push_back({"F" + std::to_string(i) + ".P01", "      BE\r\n"});
  WriteZip(class_ / "muchos.zip", many);
  std::vector<test::ZipEntry> heavy;
  // Each entry stays under the 1000 bytes allowed per file, but five of 900 make 4500, over the
  // 3000 allowed for the whole submission.
  for (int i = 0; i < 5; ++i) heavy.push_back({"F" + std::to_string(i) + ".P01", std::string(900, 'x')});
  WriteZip(class_ / "pesado.zip", heavy);
  // In order: bytes per file, bytes per submission and entries per zip. Small values let tiny zips
  // reach them.
  const SubmissionLimits limits{1000, 3000, 10};
  const struct {
    const char* source;
    const char* failure;
  } kCases[] = {
      {"roto.zip", "el archivo no es un zip válido"},
      {"texto.txt", "no es una carpeta ni un archivo .zip"},
      {"nadie", "no existe"},
      {"muchos.zip", "el zip tiene más de 10 entradas"},
      {"pesado.zip", "la entrega ocupa más de 3000 bytes"},
  };
  for (const auto& c : kCases) {
    const PreparedSubmission s = PrepareSubmission(class_ / c.source, out / "x", limits);
    ASSERT_TRUE(s.failure) << c.source;
    EXPECT_EQ(*s.failure, c.failure) << c.source;
  }
}

// Reads and copies go through the file service: a file it cannot read, and a
// copy it cannot write, are noted for that file alone.
TEST(Submission, UnreadableAndUncopiableFiles) {
  struct Failing : FileService {
    // Fails for one name and passes the others to the real service, so MOTOR.O01 shows that the
    // error stays with its file.
    std::optional<std::string> Read(const std::filesystem::path& path) override {
      if (path.filename() == "ILEGIBLE.P01") return std::nullopt;
      return FileService::Read(path);
    }
    bool WriteTemporary(const std::filesystem::path& temp, std::string_view bytes, int& error) override {
      // The copy is first written under a temporary name, so the file is recognised by a part of
      // that name. The comma expression sets the error code and returns false in one statement.
      if (temp.filename().string().find("NOCABE") != std::string::npos) return error = ENOSPC, false;
      return FileService::WriteTemporary(temp, bytes, error);
    }
  } failing;
  // Declared after the service it installs, so it is destroyed first. TempFolder writes through
  // its own streams, so the fixtures below are not affected by the failures.
  ScopedFileService scoped(failing);
  TempFolder class_, out;
  class_.Write("ana/MOTOR.O01", test::kMotorProgram);
  class_.Write("ana/ILEGIBLE.P01", "      BE\r\n");
  class_.Write("ana/NOCABE.P02", "      BE\r\n");
  const PreparedSubmission s = PrepareSubmission(class_ / "ana", out / "ana");
  EXPECT_EQ(s.files, (std::vector<std::string>{"MOTOR.O01"}));
  EXPECT_TRUE(HasNote(s, "ILEGIBLE.P01: no se puede leer")) << Notes(s);
  // The code set in "error" reaches the note as the system's text for it.
  EXPECT_TRUE(HasNote(s, "NOCABE.P02: no se pudo copiar: No space left on device")) << Notes(s);
}

TEST(Submission, FindMainFile) {
  PreparedSubmission s;
  s.files = {"MOTOR.CFG", "MOTOR.O01", "MOTOR.P01", "VIEJO.O01"};
  // A block name is matched through its extension, PB1 to .P01, and a file name directly, in
  // either case. FB1 has no .F01 in the list, and a .CFG is no program even when named exactly.
  EXPECT_EQ(FindMainFile(s, "PB1"), "MOTOR.P01");
  EXPECT_EQ(FindMainFile(s, "motor.o01"), "MOTOR.O01");
  EXPECT_EQ(FindMainFile(s, "FB1"), std::nullopt);
  EXPECT_EQ(FindMainFile(s, "MOTOR.CFG"), std::nullopt);
  EXPECT_TRUE(s.notes.empty());
  // Two files end in .O01, so the first is used and a note is added to s. This call comes after
  // the check for empty notes because it changes them.
  EXPECT_EQ(FindMainFile(s, "OB1"), "MOTOR.O01");
  ASSERT_EQ(s.notes.size(), 1u);
  EXPECT_EQ(s.notes[0], "varios programas tienen el módulo principal (MOTOR.O01, VIEJO.O01); se usa MOTOR.O01");
}

}  // namespace
}  // namespace orvex::grading
