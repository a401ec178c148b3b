// Text helpers of the reports: valid UTF-8 from whatever bytes, escaping for
// XML, HTML and CSV, points, upper case and column widths.
#pragma once

#include <string>

namespace orvex::grading {

// The bytes as UTF-8: valid sequences kept, any other byte read as Windows-1252
// (block files and students' file names come from Windows machines).
std::string ToUtf8(const std::string& bytes);
// For XML text and attributes (also HTML): & < > " ' escaped, and the control
// characters XML 1.0 does not allow dropped.
std::string XmlEscape(const std::string& text);
// One CSV field: quoted when needed, and a leading = + - @ defused with an
// apostrophe, so that a spreadsheet never runs a name as a formula.
std::string CsvField(const std::string& text);
// Points as people write them: "3", "2.5".
std::string PointsText(double points);
// ASCII letters in upper case, the rest as it is: file names and block names
// compared as the controller's files are, whatever their case.
std::string Upper(std::string text);
// Characters, not bytes, of UTF-8 text: for aligned columns.
size_t DisplayWidth(const std::string& text);

}  // namespace orvex::grading
