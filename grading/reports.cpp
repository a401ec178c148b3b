/*
 * Turns graded results into a terminal table, a CSV, a JUnit file and HTML pages, the last two
 * sharing Explain's sentence for each finding. WriteReports drives the file output: the two
 * class-wide files first, then each student's marked diagrams and page, and the index last,
 * stopping at the first write that fails. The builders return strings and touch no files. They
 * pair student.checks[i] with exercise.checks[i] by position, so both lists must have the same
 * length and order. The number i + 1 ties together headings, page anchors and diagram file names.
 */
#include "grading/reports.h"

#include <algorithm>
#include <regex>
#include <sstream>

#include "grading/text.h"
#include "numbers/number_text.h"
#include "platform/file_service.h"
#include "trace/trace_export.h"

namespace orvex::grading {

namespace fs = std::filesystem;

namespace {

// Puts a text on one line for an XML attribute, where a parser would turn a raw line break into a
// plain space and run the lines together.
std::string Indented(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string(" / ") : std::string(1, c);
  return out;
}

std::string OfPoints(double got, double of) { return PointsText(got) + " / " + PointsText(of); }

// Measures with DisplayWidth because an accented letter takes several bytes in UTF-8, so size()
// would pad it too little. A text wider than the column comes back whole; the comparison keeps the
// unsigned subtraction from wrapping.
std::string Padded(const std::string& text, size_t width) {
  const size_t shown = DisplayWidth(text);
  return text + std::string(shown < width ? width - shown : 0, ' ');
}

// Controller time of a tick count, as the diagram's axis writes it: "5,3 s".
std::string SecondsText(long ticks) { return TraceTimeLabel(static_cast<int64_t>(ticks) * 50); }

// Decides between the two JUnit outcomes. These five kinds mean the run itself broke down and
// count as errors; the other six, the time limit among them, count as failures of the student's
// program.
bool IsError(Finding::Kind kind) {
  return kind == Finding::Crash || kind == Finding::Hang || kind == Finding::Flood || kind == Finding::NotRun ||
         kind == Finding::ScriptError;
}

std::string KindName(Finding::Kind kind) {
  // Indexed by the enum's value, so the order must follow Finding::Kind: Watchdog is 2 and takes
  // the third name. A new kind needs its name at the same position, or later kinds get the wrong
  // name and the last reads past the end.
  static const char* kNames[] = {"expect",   "statement-error", "watchdog", "accident", "message", "time-limit",
                                 "script",   "crash",           "hang",     "flood",    "not-run"};
  return kNames[kind];
}

// Embedded in each page, so the index and the pages one folder below need no shared stylesheet.
// The class names ok, mal, n and primero are the ones the page builders write.
const std::string kStyle =
    "body{font-family:'DejaVu Sans',sans-serif;margin:2em;color:#222}"
    "table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:.3em .6em;text-align:left}"
    "th{background:#eee}.ok{color:#176317}.mal{color:#a31515}td.n{text-align:right}"
    "section{margin-top:2em}.primero{font-weight:bold}pre{white-space:pre-wrap}"
    "figure{margin:1em 0}img{max-width:100%;border:1px solid #ccc}";

// Escapes the title itself but inserts the body as it comes, so callers pass a raw title and a
// body whose texts are already escaped.
std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + XmlEscape(title) +
         "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n" + body + "</body>\n</html>\n";
}

std::string FindingHtml(const Finding& finding) {
  // Escaping comes before the line breaks are replaced; the other way round, the inserted break
  // tags would be escaped too and show up as text.
  std::string html = XmlEscape(Explain(finding));
  std::string out;
  for (const char c : html) out += c == '\n' ? std::string("<br>") : std::string(1, c);
  return out;
}

// Builds the page in two passes over the checks: a table with all of them, then a section for each
// that did not pass. The links assume the page lies one folder below index.html.
std::string StudentPage(const Exercise& exercise, const StudentResult& student) {
  std::string body = "<p><a href=\"../index.html\">← Todas las entregas</a></p>\n<h1>" + XmlEscape(exercise.title) +
                     "</h1>\n<p>Entrega: <b>" + XmlEscape(student.name) + "</b> — Nota: <b>" +
                     OfPoints(student.total, exercise.TotalPoints()) + "</b></p>\n";
  if (!student.prepared.notes.empty()) {
    body += "<h2>Avisos de la entrega</h2>\n<ul>\n";
    for (const std::string& note : student.prepared.notes) body += "<li>" + XmlEscape(note) + "</li>\n";
    body += "</ul>\n";
  }
  body += "<h2>Comprobaciones</h2>\n<table>\n<tr><th>Comprobación</th><th>Resultado</th><th>Puntos</th></tr>\n";
  for (size_t i = 0; i < exercise.checks.size(); ++i) {
    const Check& check = exercise.checks[i];
    const CheckResult& result = student.checks[i];
    const std::string title = XmlEscape(check.title);
    // Only a check that did not pass becomes a link, because only those get a section below: the
    // second check links to c2, the id its section carries.
    body += std::string("<tr class=\"") + (result.passed ? "ok" : "mal") + "\"><td>" +
            (result.passed ? title : "<a href=\"#c" + std::to_string(i + 1) + "\">" + title + "</a>") + "</td><td>" +
            (result.passed ? "✔ correcta" : "✘ incorrecta") + "</td><td class=\"n\">" +
            OfPoints(result.points, check.points) + "</td></tr>\n";
  }
  body += "</table>\n";
  for (size_t i = 0; i < exercise.checks.size(); ++i) {
    const CheckResult& result = student.checks[i];
    if (result.passed) continue;
    const std::string n = std::to_string(i + 1);
    body += "<section id=\"c" + n + "\">\n<h2>Comprobación " + n + ": " + XmlEscape(exercise.checks[i].title) +
            "</h2>\n";
    // Findings are in the order they happened, so the front one is the first thing that went
    // wrong. A failed check may have none, hence the test before front().
    if (!result.findings.empty())
      body += "<p class=\"primero\">Primer fallo: " + FindingHtml(result.findings.front()) + "</p>\n";
    // With a single finding the list would only repeat the paragraph above, so it appears from two
    // on.
    if (result.findings.size() > 1) {
      body += "<details><summary>Todo lo encontrado (" + std::to_string(result.findings.size()) +
              ")</summary>\n<ul>\n";
      for (const Finding& finding : result.findings) body += "<li>" + FindingHtml(finding) + "</li>\n";
      body += "</ul>\n</details>\n";
    }
    // The image is the marked copy that WriteReports puts beside this page, not result.svg itself,
    // which is only tested here. Both places must build the same name: slug "ana" and the second
    // check give ana-2.svg.
    if (!result.svg.empty())
      body += "<figure><img src=\"" + student.slug + "-" + n +
              ".svg\" alt=\"Diagrama de tiempos\">\n<figcaption>Diagrama de tiempos: lo que hizo el programa. "
              "Marca verde: lo esperado se cumplió; marca roja: no se cumplió, con el valor esperado."
              "</figcaption></figure>\n";
    body += "</section>\n";
  }
  return Page(student.name + " — " + exercise.title, body);
}

std::string IndexPage(const Exercise& exercise, const std::vector<StudentResult>& students) {
  std::string body = "<h1>" + XmlEscape(exercise.title) + "</h1>\n<p>" + std::to_string(students.size()) +
                     " entregas; " + PointsText(exercise.TotalPoints()) + " puntos en total.</p>\n<ol>\n";
  // An ordered list, so the browser's own numbering matches the C1, C2... headings of the table
  // below.
  for (const Check& check : exercise.checks)
    body += "<li>" + XmlEscape(check.title) + " (" + PointsText(check.points) + " puntos)</li>\n";
  body += "</ol>\n<table>\n<tr><th>Alumno</th>";
  for (size_t i = 0; i < exercise.checks.size(); ++i) body += "<th>C" + std::to_string(i + 1) + "</th>";
  body += "<th>Total</th></tr>\n";
  for (const StudentResult& student : students) {
    // The slug goes into the link unescaped and must keep to the letters, digits, "-" and "_" that
    // grade.h describes. It must also be the name WriteReports gives the page.
    body += "<tr><td><a href=\"alumnos/" + student.slug + ".html\">" + XmlEscape(student.name) + "</a></td>";
    for (const CheckResult& check : student.checks)
      body += std::string("<td class=\"n ") + (check.passed ? "ok" : "mal") + "\">" + PointsText(check.points) +
              "</td>";
    body += "<td class=\"n\"><b>" + PointsText(student.total) + "</b></td></tr>\n";
  }
  body += "</table>\n";
  return Page(exercise.title, body);
}

}  // namespace

std::string Explain(const Finding& f) {
  // Used by the time limit alone; it stays empty when the finding has no script line.
  const std::string at = f.line > 0 ? "línea " + std::to_string(f.line) + ": " : "";
  switch (f.kind) {
    case Finding::ExpectFailed: {
      const std::string comment = f.comment.empty() ? "" : " («" + f.comment + "»)";
      // Without an operand there are no values to compare, so the finding's own text is shown,
      // with the line when it is known.
      if (f.operand.empty()) return (f.line > 0 ? "Línea " + std::to_string(f.line) + ": " : "") + f.text + comment;
      return "Línea " + std::to_string(f.line) + (f.tick >= 0 ? " (a los " + SecondsText(f.tick) + ")" : "") +
             ": " + f.operand + " vale " + f.actual + " y debía valer " + f.expected + comment;
    }
    case Finding::StatementError: return "Error del programa: " + f.text;
    case Finding::Watchdog: return "El ciclo no termina (vigilancia del tiempo de ciclo): " + f.text;
    case Finding::Accident: return "Accidente en la escena: " + f.text;
    case Finding::Message: return "Mensaje del simulador: " + f.text;
    case Finding::TimeLimit: return "Tiempo agotado: " + at + f.text;
    case Finding::ScriptError: return "El guion de la comprobación no se pudo seguir: " + f.text;
    case Finding::Crash: return "Fallo del simulador: " + f.text;
    case Finding::Hang: return "El simulador se quedó colgado: " + f.text;
    case Finding::Flood: return "Salida desbordada: " + f.text;
    case Finding::NotRun: return "No se ha ejecutado: " + f.text;
  }
  // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
  // when a new kind lacks its sentence.
  return f.text;
}

std::string SummaryTable(const Exercise& exercise, const std::vector<StudentResult>& students) {
  // The first column fits the heading even when each name is shorter, or when there are no
  // students.
  size_t nameWidth = DisplayWidth("Alumno");
  for (const StudentResult& student : students) nameWidth = std::max(nameWidth, DisplayWidth(student.name));
  std::vector<size_t> widths;
  std::string out = exercise.title + " (" + PointsText(exercise.TotalPoints()) + " puntos)\n";
  std::string header = Padded("Alumno", nameWidth);
  for (size_t i = 0; i < exercise.checks.size(); ++i) {
    const std::string name = "C" + std::to_string(i + 1);
    // Sized for the check's full points, or for the heading if that is longer: a four-character
    // points text gives a column of four, not the two of "C1".
    widths.push_back(std::max<size_t>(name.size(), PointsText(exercise.checks[i].points).size()));
    header += "  " + Padded(name, widths.back());
  }
  out += header + "  Total\n";
  for (const StudentResult& student : students) {
    std::string row = Padded(student.name, nameWidth);
    // Reads widths, which has one entry per check of the exercise, so a student must not have more
    // results than that.
    for (size_t i = 0; i < student.checks.size(); ++i)
      row += "  " + Padded(PointsText(student.checks[i].points), widths[i]);
    out += row + "  " + PointsText(student.total) + "\n";
  }
  // A legend under the table, since the columns carry only C1, C2... to stay narrow.
  for (size_t i = 0; i < exercise.checks.size(); ++i)
    out += "C" + std::to_string(i + 1) + ": " + exercise.checks[i].title + " (" +
           PointsText(exercise.checks[i].points) + ")\n";
  return out;
}

std::string MarksCsv(const Exercise& exercise, const std::vector<StudentResult>& students) {
  // A byte-order mark, so that spreadsheets read the names' accents as UTF-8.
  std::string out = "\xEF\xBB\xBF" "alumno";
  for (const Check& check : exercise.checks) out += "," + CsvField(check.title);
  // Rows end in CR LF, the line end RFC 4180 gives for CSV.
  out += ",total\r\n";
  for (const StudentResult& student : students) {
    out += CsvField(student.name);
    for (const CheckResult& check : student.checks) out += "," + PointsText(check.points);
    out += "," + PointsText(student.total) + "\r\n";
  }
  return out;
}

// Makes one suite per student and one test case per check. The opening tags carry the counts and
// times, so the inner text is gathered first and each tag is put before it once its totals are
// known.
std::string JUnitXml(const Exercise& exercise, const std::vector<StudentResult>& students) {
  // Milliseconds as seconds with three decimals: 1250 gives 1.250 in the default C locale.
  auto seconds = [](std::chrono::milliseconds ms) {
    std::ostringstream text;
    text.precision(3);
    text << std::fixed << static_cast<double>(ms.count()) / 1000;
    return text.str();
  };
  size_t tests = 0, failures = 0, errors = 0;
  std::chrono::milliseconds total{0};
  std::string suites;
  for (const StudentResult& student : students) {
    size_t suiteFailures = 0, suiteErrors = 0;
    std::chrono::milliseconds time{0};
    std::string cases;
    for (size_t i = 0; i < student.checks.size(); ++i) {
      const CheckResult& check = student.checks[i];
      time += check.elapsed;
      cases += "    <testcase name=\"" + XmlEscape(exercise.checks[i].title) + "\" classname=\"" +
               XmlEscape(student.name) + "\" time=\"" + seconds(check.elapsed) + "\"";
      if (check.passed) {
        cases += "/>\n";
        continue;
      }
      // The first finding alone decides the element, the type and the message. A failed check with
      // no findings has a null first and counts as a plain failure.
      const Finding* first = check.findings.empty() ? nullptr : &check.findings.front();
      const bool error = first && IsError(first->kind);
      (error ? suiteErrors : suiteFailures)++;
      // The element's body holds all the findings, one after another, while the message attribute
      // carries only the first, on one line.
      std::string all;
      for (const Finding& finding : check.findings) all += Explain(finding) + "\n";
      const char* element = error ? "error" : "failure";
      cases += ">\n      <" + std::string(element) + " message=\"" +
               XmlEscape(first ? Indented(Explain(*first)) : "incorrecta") + "\" type=\"" +
               (first ? KindName(first->kind) : "failure") + "\">" + XmlEscape(all) + "</" + element +
               ">\n    </testcase>\n";
    }
    // Each suite's counts are added to the class totals, so the outer element agrees with the sum
    // of its suites.
    tests += student.checks.size();
    failures += suiteFailures;
    errors += suiteErrors;
    total += time;
    suites += "  <testsuite name=\"" + XmlEscape(student.name) + "\" tests=\"" +
              std::to_string(student.checks.size()) + "\" failures=\"" + std::to_string(suiteFailures) +
              "\" errors=\"" + std::to_string(suiteErrors) + "\" skipped=\"0\" time=\"" + seconds(time) +
              "\">\n    <properties>\n      <property name=\"puntos\" value=\"" + PointsText(student.total) +
              "\"/>\n      <property name=\"maximo\" value=\"" + PointsText(exercise.TotalPoints()) +
              "\"/>\n    </properties>\n" + cases;
    if (!student.prepared.notes.empty()) {
      std::string notes;
      for (const std::string& note : student.prepared.notes) notes += note + "\n";
      suites += "    <system-out>" + XmlEscape(notes) + "</system-out>\n";
    }
    suites += "  </testsuite>\n";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"" + XmlEscape(exercise.title) +
         "\" tests=\"" + std::to_string(tests) + "\" failures=\"" + std::to_string(failures) + "\" errors=\"" +
         std::to_string(errors) + "\" time=\"" + seconds(total) + "\">\n" + suites + "</testsuites>\n";
}

// Draws over a finished SVG by inserting a group of marks before its closing tag. The svg comes
// back unchanged when no tick range is known, the size or the closing tag is not found, or the
// range is empty.
std::string MarkedDiagram(const std::string& svg, const CheckResult& check) {
  // Expects whole-number width and height side by side in the svg tag; with another form the
  // diagram is returned without marks.
  static const std::regex kSize("<svg [^>]*width=\"([0-9]+)\" height=\"([0-9]+)\"");
  std::smatch size;
  const size_t end = svg.rfind("</svg>");
  if (!check.traceTicks || end == std::string::npos || !std::regex_search(svg, size, kSize)) return svg;
  // The geometry of the recorder's SVG, which orvex-run wrote.
  constexpr double kLeft = TraceLayout::kLabelWidth, kRight = TraceLayout::kRightMargin;
  constexpr double kTop = TraceLayout::kTop, kLane = TraceLayout::kLaneHeight;
  const auto [from, to] = *check.traceTicks;
  // Keeps the division below from a zero range and the unsigned subtraction from wrapping.
  if (to <= from) return svg;
  const double plot = std::stod(size[1]) - kLeft - kRight;
  // Pixels per tick: a plot 600 wide for ticks 100 to 400 gives 2.
  const double perTick = plot / static_cast<double>(to - from);
  std::string marks = "<g font-size=\"10\">\n";
  for (const ExpectPoint& point : check.expects) {
    // Skips operands that have no lane and ticks outside the range, which excludes from and
    // includes to. For ticks 100 to 400, an expect at 100 read the sample of tick 99, left of the
    // plot, while one at 400 read the last sample drawn.
    const auto lane = std::find(check.traced.begin(), check.traced.end(), point.operand);
    // An expect after n ticks reads the sample of tick n - 1, drawn from x(n - 1) to x(n).
    if (lane == check.traced.end() || point.tick <= static_cast<long>(from) || point.tick > static_cast<long>(to))
      continue;
    // The half tick puts the mark in the middle of the sample it read: with 2 pixels per tick from
    // tick 100, an expect at tick 101 lies 1 pixel into the plot.
    const double x = kLeft + (static_cast<double>(point.tick - from) - 0.5) * perTick;
    // Lanes are stacked in the order of check.traced, so the position in that list gives the
    // height.
    const int top = static_cast<int>(kTop + kLane * static_cast<double>(lane - check.traced.begin()));
    const std::string position = FixedNumberText(x, 1);
    if (point.Held()) {
      marks += "<circle cx=\"" + position + "\" cy=\"" + std::to_string(top + 4) +
               "\" r=\"3\" fill=\"#1a8a1a\"><title>línea " + std::to_string(point.line) + ": " +
               XmlEscape(point.operand) + " = " + XmlEscape(point.expected) + "</title></circle>\n";
    } else {
      marks += "<line x1=\"" + position + "\" y1=\"" + std::to_string(top) + "\" x2=\"" + position +
               "\" y2=\"" + std::to_string(top + static_cast<int>(kLane)) + "\" stroke=\"#d01010\" stroke-width=\"2\"/>\n";
      // Left of the line near the right edge, where the text would be cut.
      const bool left = x > kLeft + plot - 80;
      // Either piece closes the x attribute and leaves its own last attribute open; the quote at
      // the start of the next string closes it.
      marks += "<text x=\"" + position + (left ? "\" dx=\"-3\" text-anchor=\"end" : "\" dx=\"3") +
               "\" y=\"" + std::to_string(top + 10) + "\" fill=\"#d01010\">esperado " +
               XmlEscape(point.expected) + "</text>\n";
    }
  }
  // SVG paints in document order, so marks placed last lie on top of the lanes.
  return svg.substr(0, end) + marks + "</g>\n" + svg.substr(end);
}

std::optional<std::string> WriteReports(const Exercise& exercise, const std::vector<StudentResult>& students,
                                        const fs::path& out) {
  FileService& files = FileService::Current();
  // Turns a failed write into a message with path and reason, and success into nullopt, so each
  // caller can return at the first failure.
  auto write = [&](const fs::path& path, const std::string& bytes) -> std::optional<std::string> {
    const WriteResult written = files.Write(path, bytes);
    if (!written) return "no se puede escribir " + path.string() + ": " + written.reason;
    return std::nullopt;
  };
  if (auto failed = write(out / "marks.csv", MarksCsv(exercise, students))) return failed;
  if (auto failed = write(out / "report.xml", JUnitXml(exercise, students))) return failed;
  for (const StudentResult& student : students) {
    for (size_t i = 0; i < student.checks.size(); ++i) {
      const CheckResult& check = student.checks[i];
      // The same condition under which StudentPage shows a figure; the two must change together.
      if (check.passed || check.svg.empty()) continue;
      const std::optional<std::string> svg = files.Read(check.svg);
      if (!svg) continue;
      const fs::path target = out / "alumnos" / (student.slug + "-" + std::to_string(i + 1) + ".svg");
      if (auto failed = write(target, MarkedDiagram(*svg, check))) return failed;
    }
    if (auto failed = write(out / "alumnos" / (student.slug + ".html"), StudentPage(exercise, student)))
      return failed;
  }
  // Written last, when the student pages it links to have all been written.
  return write(out / "index.html", IndexPage(exercise, students));
}

}  // namespace orvex::grading
