/*
 * Checks what the graders' results look like once written out: names, CSV and XML fields, the
 * summary table, the explanations and the marked diagrams. The first test calls the small text
 * helpers on their own. The others share a fixture that fills in an exercise and two students by
 * hand, so no program is run. The last test swaps in a file service that cannot write, to see the
 * error come back from WriteReports.
 */
#include "grading/reports.h"

#include <gtest/gtest.h>

#include "grading/text.h"
#include "platform/file_service.h"
#include "grading_fixtures.h"

namespace orvex::grading {
namespace {

TEST(ReportText, NamesAndFields) {
  const std::pair<std::string, std::string> kNames[] = {
      {"/entregas/José Núñez/", "José Núñez"},
      {"/entregas/ana.ZIP", "ana"},
      {"/entregas/Mu\xF1oz \x80", "Muñoz €"},  // a name made on Windows
  };
  // The name is the last part of the path, without a closing slash or a zip extension in either
  // case. Bytes that are not UTF-8 are read as Windows-1252, where F1 is ñ and 80 is €.
  for (const auto& [path, name] : kNames) EXPECT_EQ(StudentName(path), name) << path;
  const std::pair<std::string, std::string> kSlugs[] = {
      {"José Núñez", "Jose_Nunez"}, {"ana-2_b", "ana-2_b"}, {"   ", "entrega"}, {"李 小龍", "entrega"},
      {"Çağla Öz", "Ca_la_Oz"},
  };
  // Accented letters such as Ç lose their mark, while the space and ğ become "_". A name with
  // nothing usable left falls back to "entrega".
  for (const auto& [name, slug] : kSlugs) EXPECT_EQ(Slug(name), slug) << name;

  const std::pair<std::string, std::string> kCsv[] = {
      {"Ana", "Ana"}, {"García, Ana", "\"García, Ana\""}, {"el \"Rubio\"", "\"el \"\"Rubio\"\"\""},
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""}, {"-3", "'-3"}, {"@SUM(A1)", "'@SUM(A1)"},
  };
  // A leading =, - or @ gets an apostrophe so that a spreadsheet shows text and does not run a
  // formula. Quoting is separate: "-3" needs the apostrophe but no quotes.
  for (const auto& [text, field] : kCsv) EXPECT_EQ(CsvField(text), field) << text;

  // XML 1.0 does not allow the control characters 01 and 1B even when escaped, so they are
  // dropped, while the tab stays. The lone byte F1 comes out as UTF-8 ñ.
  EXPECT_EQ(XmlEscape("a<b & \"c\" 'd'\x01\x1b\tñ\xF1"), "a&lt;b &amp; &quot;c&quot; &apos;d&apos;\tññ");
  EXPECT_EQ(PointsText(3), "3");
  EXPECT_EQ(PointsText(2.5), "2.5");
  EXPECT_EQ(PointsText(1.0 / 3), "0.33");
}

// Two students, one with a failure: the table, the marks and the explanations.
struct ClassFixture : ::testing::Test {
  ClassFixture() {
    exercise.title = "Motor";
    exercise.checks = {{"Arranca", 3, {}, std::nullopt}, {"Para", 1.5, {}, std::nullopt}};
    StudentResult ana;
    ana.name = "Ana García";
    ana.slug = "Ana_Garcia";
    ana.checks.resize(2);
    ana.checks[0].passed = ana.checks[1].passed = true;
    ana.checks[0].points = 3;
    ana.checks[1].points = 1.5;
    ana.total = 4.5;
    StudentResult bruno;
    bruno.name = "Bruno";
    bruno.slug = "Bruno";
    bruno.checks.resize(2);
    bruno.checks[0].passed = true;
    bruno.checks[0].points = 3;
    Finding failed;
    failed.kind = Finding::ExpectFailed;
    failed.line = 5;
    failed.operand = "A 1.0";
    failed.expected = "0";
    failed.actual = "1";
    failed.comment = "Con paro, el motor se para.";
    // Explain turns ticks into seconds: 106 ticks print as "5,3 s", which is 0.05 s per tick.
    failed.tick = 106;
    bruno.checks[1].findings = {failed};
    bruno.total = 3;
    students = {ana, bruno};
  }
  Exercise exercise;
  std::vector<StudentResult> students;
};

TEST_F(ClassFixture, TableAndMarks) {
  // Columns are padded by characters, not bytes: "Ana García" is 10 characters but 11 bytes in
  // UTF-8, and Bruno's marks must still line up.
  EXPECT_EQ(SummaryTable(exercise, students),
            "Motor (4.5 puntos)\n"
            "Alumno      C1  C2   Total\n"
            "Ana García  3   1.5  4.5\n"
            "Bruno       3   0    3\n"
            "C1: Arranca (3)\nC2: Para (1.5)\n");
  EXPECT_EQ(MarksCsv(exercise, students),
            "\xEF\xBB\xBF" "alumno,Arranca,Para,total\r\nAna García,3,1.5,4.5\r\nBruno,3,0,3\r\n");
  EXPECT_EQ(Explain(students[1].checks[1].findings[0]),
            "Línea 5 (a los 5,3 s): A 1.0 vale 1 y debía valer 0 («Con paro, el motor se para.»)");
}

// The expects drawn on the recorder's diagram: held in green, failed in red,
// at the middle of the tick they read.
TEST_F(ClassFixture, DiagramMarks) {
  CheckResult check;
  check.traced = {"E 0.1", "A 1.0"};
  check.traceTicks = {{0, 10}};
  check.expects = {{3, 4, "A 1.0", "1", "1"}, {5, 6, "A 1.0", "0", "1"}, {6, 6, "M 0.0", "0", "1"}};
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"526\" height=\"104\">\n</svg>\n";
  // At 40 pixels per tick, the failed expect at tick 6 is two ticks after the one at x = 250, so
  // its line stands at 250 + 2 * 40 = 330.
  const std::string marked = MarkedDiagram(svg, check);
  // 400 pixels for 10 ticks: tick 4's sample is drawn from x = 230 to 270.
  EXPECT_NE(marked.find("<circle cx=\"250.0\" cy=\"46\""), std::string::npos) << marked;
  EXPECT_NE(marked.find("<line x1=\"330.0\" y1=\"42\" x2=\"330.0\" y2=\"76\" stroke=\"#d01010\""), std::string::npos)
      << marked;
  EXPECT_NE(marked.find(">esperado 0</text>"), std::string::npos);
  EXPECT_EQ(marked.find("M 0.0"), std::string::npos);  // no lane of its own
  // The marks go inside the drawing: the closing tag and its newline, 7 characters, must still end
  // the text.
  EXPECT_EQ(marked.rfind("</svg>\n"), marked.size() - 7);
}

TEST_F(ClassFixture, AFailedWriteIsReported) {
  struct Full : FileService {
    bool WriteTemporary(const std::filesystem::path&, std::string_view, int& error) override {
      error = ENOSPC;
      return false;
    }
  } full;
  test::TempFolder out;
  // Replaces the file service until the end of the test. Declared after "full", it is destroyed
  // first, so the service in use outlives its installation.
  ScopedFileService scoped(full);
  const std::optional<std::string> failed = WriteReports(exercise, students, out.Path());
  ASSERT_TRUE(failed);
  EXPECT_EQ(*failed, "no se puede escribir " + (out / "marks.csv").string() + ": No space left on device");
}

}  // namespace
}  // namespace orvex::grading
