// orvex-grade as a teacher runs it: on the shipped exercises, on a class of bad
// submissions, and with runs that crash, hang or flood.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "grading/child_process.h"
#include "grading_fixtures.h"

namespace orvex::grading {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// The source tree's path is set when the test is built, so the shipped examples are found whatever
// the working directory.
const fs::path kSource = ORVEX_SOURCE_DIR;

// Binary mode keeps the byte order mark and the \r\n line ends that the CSV comparisons rely on. A
// file that cannot be opened gives an empty string, which then fails the caller's comparison.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Puts the tool's path in front of its own copy of the arguments. The limits, 60 s and 1 MiB, are
// far wider than those the tool sets on its runners, so that a stuck tool ends the test instead of
// blocking it.
ChildResult Grade(std::vector<std::string> args, const fs::path& directory = "/") {
  args.insert(args.begin(), ORVEX_GRADE_PATH);
  ChildLimits limits;
  limits.wall = std::chrono::seconds(60);
  limits.outputBytes = 1u << 20;
  return RunChild(args, directory, limits);
}

// A directory iterator promises no order, so the paths are sorted to give the tool the same
// command line on each run.
std::vector<std::string> Submissions(const fs::path& folder) {
  std::vector<std::string> paths;
  for (const auto& entry : fs::directory_iterator(folder)) paths.push_back(entry.path().string());
  std::sort(paths.begin(), paths.end());
  return paths;
}

// report.xml read by Python's XML parser: per suite its name, tests, failures,
// errors and the names of its cases, which must match the counts.
std::string JUnitOutline(const fs::path& report) {
  // The Python asserts end the script with a non-zero status, which the check of exitStatus below
  // turns into a test failure. A suite prints as "incorrecta 4 1 0 P F P P": four cases, one
  // failure, no errors, then one letter per case in order.
  const char* script =
      "import sys, xml.etree.ElementTree as ET\n"
      "root = ET.parse(sys.argv[1]).getroot()\n"
      "assert root.tag == 'testsuites'\n"
      "for s in root.findall('testsuite'):\n"
      "    cases = s.findall('testcase')\n"
      "    bad = [c for c in cases if c.find('failure') is not None or c.find('error') is not None]\n"
      "    assert int(s.get('tests')) == len(cases)\n"
      "    assert int(s.get('failures')) + int(s.get('errors')) == len(bad)\n"
      "    print(s.get('name'), s.get('tests'), s.get('failures'), s.get('errors'),\n"
      "          ' '.join('F' if c in bad else 'P' for c in cases))\n";
  const ChildResult run = RunChild({"/usr/bin/python3", "-c", script, report.string()}, "/", {});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  return run.out;
}

// Runs the tool on the correct, wrong and broken submissions shipped with two exercises, comparing
// the whole mark table byte for byte. The wrong motor program loses the 3 points of its second
// check and keeps 3 + 2 + 2 = 7. The wrong traffic light fails its last two checks and keeps 2 + 3
// = 5.
TEST(GradeTool, ShippedExercisesGetTheirExpectedMarks) {
  const struct {
    const char* exercise;
    const char* marks;
    const char* outline;
  } kCases[] = {
      {"motor",
       "alumno,Arranca con el pulsador de marcha,Sigue en marcha al soltar el pulsador (enclavamiento),"
       "Para con el pulsador de paro,\"Con marcha y paro a la vez, manda el paro\",total\r\n"
       "correcta,3,3,2,2,10\r\nincorrecta,3,0,2,2,7\r\nrota,0,0,0,0,0\r\n",
       "correcta 4 0 0 P P P P\nincorrecta 4 1 0 P F P P\nrota 4 4 0 F F F F\n"},
      {"semaforo",
       "alumno,Empieza en rojo,El rojo dura 5 s y da paso al verde,El verde dura 4 s y da paso al ámbar,"
       "El ámbar dura 1 s y vuelve el rojo,total\r\n"
       "correcta,2,3,3,2,10\r\nincorrecta,2,3,0,0,5\r\nrota,0,0,0,0,0\r\n",
       "correcta 4 0 0 P P P P\nincorrecta 4 2 0 P P F F\nrota 4 4 0 F F F F\n"},
  };
  for (const auto& c : kCases) {
    // A new folder per exercise, so that pages and diagrams of the first cannot satisfy the checks
    // on the second.
    TempFolder out;
    const fs::path folder = kSource / "examples/ejercicios" / c.exercise;
    std::vector<std::string> args = {(folder / "ejercicio.json").string()};
    for (const std::string& path : Submissions(folder / "entregas")) args.push_back(path);
    args.insert(args.end(), {"-j", "3", "--out", out.Path().string()});
    const ChildResult run = Grade(args);
    // Failed checks do not change the tool's exit status: "rota" scores 0 in all its checks and
    // the run still ends with 0.
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("incorrecta"), std::string::npos) << run.out;
    EXPECT_EQ(Read(out / "marks.csv"), std::string("\xEF\xBB\xBF") + c.marks) << c.exercise;
    EXPECT_EQ(JUnitOutline(out / "report.xml"), c.outline) << c.exercise;
    // A page per student and the index; the failed checks' diagrams beside the pages.
    const std::string index = Read(out / "index.html");
    EXPECT_NE(index.find("<a href=\"alumnos/incorrecta.html\">incorrecta</a>"), std::string::npos);
    const std::string page = Read(out / "alumnos/rota.html");
    EXPECT_NE(page.find("Primer fallo: Error del programa: Error 1 en línea nº:"), std::string::npos) << page;
    EXPECT_NE(page.find("Error de Sintaxis."), std::string::npos);
    // Diagram files carry the check's number, counted from 1. The wrong motor program fails check
    // 2 and the wrong traffic light checks 3 and 4, hence the two names accepted here.
    EXPECT_TRUE(fs::exists(out / "alumnos/incorrecta-2.svg") || fs::exists(out / "alumnos/incorrecta-3.svg"));
    EXPECT_FALSE(fs::exists(out / "alumnos/correcta-1.svg"));
  }
}

// One student per bad input: each gets its report, the good ones their marks,
// and nothing outside the output folder is written.
TEST(GradeTool, BadSubmissionsAreReportedOneByOne) {
  TempFolder top;
  // The output folder sits beside the class inside top, so one listing of top shows both what the
  // tool wrote and what it should have left alone.
  const fs::path class_ = top / "clase", out = top / "notas";
  top.Write("clase/sin principal/MOTOR.P05", "      BE\r\n");
  // The explicit length 8 keeps the zero bytes, at which a plain C string would end. The literal
  // is split after \x7f because the E that follows would be read as another hexadecimal digit.
  top.Write("clase/binario/MOTOR.O01", std::string("\x7f" "ELF\x02\x01\x00\x00", 8));
  top.Write("clase/grande/MOTOR.O01", "");
  // 100 << 20 is 104857600 bytes, the size the student's page must quote. Resizing an empty file
  // avoids writing that much data.
  fs::resize_file(class_ / "grande/MOTOR.O01", 100u << 20);
  // The link's target is a valid program, so its place outside the submission is what keeps it
  // from being graded.
  top.Write("ajeno/MOTOR.O01", test::kMotorProgram);
  fs::create_directories(class_ / "enlace");
  fs::create_symlink(top / "ajeno/MOTOR.O01", class_ / "enlace/MOTOR.O01");
  // The good entry beside the one that climbs out must still be graded: this student gets the full
  // 10 points along with a note.
  test::WriteZip(class_ / "saltarina.zip", {{"MOTOR.O01", test::kMotorProgram}, {"../../x.O01", "      BE\r\n"}});
  // 50 << 20 zero bytes pack into a tiny zip, so the page's 52428800 bytes must refer to the
  // unpacked size.
  test::WriteZip(class_ / "bomba.zip", {{"MOTOR.O01", std::string(50u << 20, '\0')}});
  // The accents and the space stay in the mark table and in the page's text, while the page's file
  // name becomes Nunez_Pena.
  test::WriteZip(class_ / "Núñez Peña.zip", {{"MOTOR/MOTOR.O01", test::kMotorProgram}});
  // Taken once the inputs are complete and before the tool runs; the comparison at the end depends
  // on that order.
  const std::vector<std::string> before = top.Files();

  std::vector<std::string> args = {(kSource / "examples/ejercicios/motor/ejercicio.json").string()};
  for (const std::string& path : Submissions(class_)) args.push_back(path);
  args.insert(args.end(), {"--out", out.string()});
  // Running inside top makes a file written to a relative path by mistake show up in the final
  // listing.
  const ChildResult run = Grade(args, top.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;

  const std::string csv = Read(out / "marks.csv");
  // The \r\n added to each row in the search ties the total to the end of its line, so that a
  // longer number cannot match.
  for (const char* row : {"Núñez Peña,3,3,2,2,10", "saltarina,3,3,2,2,10", "binario,0,0,0,0,0",
                          "bomba,0,0,0,0,0", "enlace,0,0,0,0,0", "grande,0,0,0,0,0", "sin principal,0,0,0,0,0"})
    EXPECT_NE(csv.find(std::string(row) + "\r\n"), std::string::npos) << row << "\n" << csv;
  const struct {
    const char* page;
    const char* says;
  } kPages[] = {
      {"sin_principal", "No se ha ejecutado: falta el módulo principal OB1 (un archivo .O01)"},
      {"binario", "MOTOR.O01: archivo binario, no es un módulo de texto"},
      {"grande", "MOTOR.O01: demasiado grande (104857600 bytes; como máximo 1048576 bytes)"},
      {"enlace", "MOTOR.O01: enlace simbólico que sale de la entrega; no se ha seguido"},
      {"saltarina", "../../x.O01: ruta que sale de la carpeta; no se ha extraído"},
      {"bomba", "MOTOR.O01: demasiado grande (52428800 bytes"},
      {"Nunez_Pena", "Entrega: <b>Núñez Peña</b> — Nota: <b>10 / 10</b>"},
  };
  for (const auto& p : kPages) {
    const std::string page = Read(out / "alumnos" / (std::string(p.page) + ".html"));
    EXPECT_NE(page.find(p.says), std::string::npos) << p.page << "\n" << page;
  }
  // Files under notas/ are the tool's own output. What remains must equal the earlier list; Files
  // sorts its result, so the two vectors can be compared directly.
  std::vector<std::string> outside;
  for (const std::string& file : top.Files())
    if (file.rfind("notas/", 0) != 0) outside.push_back(file);
  EXPECT_EQ(outside, before);
}

// A runner that crashes, hangs or floods for one student: that student's checks
// say so and the rest of the class is graded as usual.
TEST(GradeTool, CrashHangAndFloodStayWithTheirStudent) {
  TempFolder top;
  // Stands in for the real runner. The empty loop leaves the last argument in "last"; the
  // student's program is looked up in the folder "programa" beside that file. A marker word in the
  // program picks the crash, the hang or the flood, and without one the real runner takes over
  // with the same arguments. exec replaces the shell, so the sleeping or flooding program is the
  // runner process itself.
  top.Write("corredor.sh",
            "#!/bin/sh\n"
            "for last; do :; done\n"
            "program=$(dirname \"$last\")/programa/MOTOR.O01\n"
            "grep -q REVIENTA \"$program\" && kill -SEGV $$\n"
            "grep -q CUELGA \"$program\" && exec sleep 60\n"
            "grep -q INUNDA \"$program\" && exec yes\n"
            "exec " ORVEX_RUN_PATH " \"$@\"\n");
  // The tool starts this file as a program, so it needs its execute permission.
  fs::permissions(top / "corredor.sh", fs::perms::owner_all);
  // The marker goes on a line of its own after the program's BE, starting with ";", so the three
  // programs differ from the good one by a comment.
  for (const auto& [name, mark] : {std::pair{"revienta", "REVIENTA"}, {"cuelga", "CUELGA"}, {"inunda", "INUNDA"}})
    top.Write(std::string("clase/") + name + "/MOTOR.O01", std::string(test::kMotorProgram) + "; " + mark + "\r\n");
  top.Write("clase/buena/MOTOR.O01", test::kMotorProgram);
  std::vector<std::string> args = {(kSource / "examples/ejercicios/motor/ejercicio.json").string()};
  for (const std::string& path : Submissions(top / "clase")) args.push_back(path);
  // The wall limit of 1 s stops the sleeping runner long before its 60 s and is the figure quoted
  // on the page. Four jobs let the bad runs overlap with the good student's.
  args.insert(args.end(), {"--out", (top / "notas").string(), "--wall-limit", "1", "--orvex-run",
                           (top / "corredor.sh").string(), "-j", "4"});
  const ChildResult run = Grade(args);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::string csv = Read(top / "notas/marks.csv");
  for (const char* row : {"buena,3,3,2,2,10", "cuelga,0,0,0,0,0", "inunda,0,0,0,0,0", "revienta,0,0,0,0,0"})
    EXPECT_NE(csv.find(std::string(row) + "\r\n"), std::string::npos) << row << "\n" << csv;
  const std::pair<const char*, const char*> kPages[] = {
      {"revienta", "Fallo del simulador: el simulador terminó por la señal SIGSEGV"},
      {"cuelga", "El simulador se quedó colgado: el simulador no terminó en 1 s de tiempo real"},
      {"inunda", "Salida desbordada: el simulador escribió demasiado"},
  };
  for (const auto& [page, says] : kPages)
    EXPECT_NE(Read(top / "notas/alumnos" / (std::string(page) + ".html")).find(says), std::string::npos) << page;
  const std::string outline = JUnitOutline(top / "notas/report.xml");
  // Four cases, no failures and four errors: a check whose runner hung counts as an error, not as
  // a failed expectation.
  EXPECT_NE(outline.find("cuelga 4 0 4 F F F F"), std::string::npos) << outline;
}

// A submission given from the output folder itself is not emptied with it.
TEST(GradeTool, SubmissionInsideTheOutputFolder) {
  TempFolder top;
  // The submission already lies in what will be the output folder, so clearing old results there
  // could take the student's work with it.
  top.Write("notas/trabajo/ana/programa/MOTOR.O01", test::kMotorProgram);
  const fs::path inside = top / "notas/trabajo/ana/programa";
  const ChildResult run = Grade({(kSource / "examples/ejercicios/motor/ejercicio.json").string(), inside.string(),
                                 "--out", (top / "notas").string()});
  // Refusing this one submission does not fail the run: the status is 0 and the reason goes on the
  // page named after the folder, programa.html.
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(fs::exists(inside / "MOTOR.O01"));
  EXPECT_NE(Read(top / "notas/alumnos/programa.html").find("la entrega no se puede usar: está dentro de la carpeta de salida"),
            std::string::npos);
}

TEST(GradeTool, UsageAndRefusedExercise) {
  TempFolder top;
  top.Write("malo.json", "{\"title\": 3}");
  const ChildResult usage = Grade({"solo-un-argumento"});
  EXPECT_EQ(usage.exitStatus, 2);
  EXPECT_NE(usage.err.find("uso: orvex-grade EJERCICIO ENTREGA..."), std::string::npos);
  // The refusal must come before any output is made: status 2, exactly one line of error text, and
  // no notas folder created.
  const ChildResult refused = Grade({(top / "malo.json").string(), top.Path().string(), "--out",
                                     (top / "notas").string()});
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_EQ(refused.err, "orvex-grade: " + (top / "malo.json").string() + ": \"title\" debe ser un texto\n");
  EXPECT_FALSE(fs::exists(top / "notas"));
}

}  // namespace
}  // namespace orvex::grading
