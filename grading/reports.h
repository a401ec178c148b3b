// The reports of a graded class: the summary table for the terminal, marks.csv
// for a spreadsheet, report.xml in JUnit XML for CI systems and learning
// platforms, and the HTML pages (index.html and one page per student).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "grading/exercise.h"
#include "grading/grade.h"

namespace orvex::grading {

// A finding in one sentence for the student, in Spanish.
std::string Explain(const Finding& finding);

std::string SummaryTable(const Exercise& exercise, const std::vector<StudentResult>& students);
// Header: "alumno", each check's title, "total"; one row per student.
std::string MarksCsv(const Exercise& exercise, const std::vector<StudentResult>& students);
std::string JUnitXml(const Exercise& exercise, const std::vector<StudentResult>& students);

// The timing diagram of a check with its expects marked on their lanes: held
// in green, failed in red with the expected value.
std::string MarkedDiagram(const std::string& svg, const CheckResult& check);

// Writes marks.csv, report.xml, index.html and alumnos/*.html (with the failed
// checks' diagrams) into out; the reason of the first write that fails.
std::optional<std::string> WriteReports(const Exercise& exercise, const std::vector<StudentResult>& students,
                                        const std::filesystem::path& out);

}  // namespace orvex::grading
