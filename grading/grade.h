// Grading: every check of an exercise run against every submission, each check
// in its own orvex-run process in controller time, submissions in parallel.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "grading/child_process.h"
#include "grading/exercise.h"
#include "grading/submission.h"

namespace orvex::grading {

// What a check found, in the order it happened.
struct Finding {
  enum Kind {
    ExpectFailed,    // an expect that did not hold
    StatementError,  // a statement error box ("Error 4 en línea nº: 6 del módulo OB1")
    Watchdog,        // the cycle-time watchdog (statement error 16)
    Accident,        // an accident of the scene
    Message,         // another message box the script did not expect
    TimeLimit,       // the check's time limit in controller time
    ScriptError,     // orvex-run refused a script line
    Crash,           // orvex-run ended by a signal or without finishing the script
    Hang,            // killed at the wall-clock limit
    Flood,           // killed when its output passed the limit
    NotRun,          // the submission could not run at all (no main block, ...)
  } kind = NotRun;
  int line = 0;      // the line of the check's script, from 1; 0 when none
  std::string operand, expected, actual;  // an expect's
  std::string comment;  // the teacher's comment above the expect
  long tick = -1;       // an expect's: ticks since the program started, -1 unknown
  std::string text;     // the message, accident or reason
};

// One expect as it ran: for the marks in the timing diagram.
struct ExpectPoint {
  int line = 0;
  long tick = 0;  // ticks since the program started
  std::string operand, expected, actual;
  bool Held() const { return expected == actual; }
};

struct CheckResult {
  bool passed = false;
  double points = 0;
  std::vector<Finding> findings;
  std::vector<ExpectPoint> expects;
  std::vector<std::string> traced;  // the diagram's lanes, in order
  std::optional<std::pair<uint32_t, uint32_t>> traceTicks;  // the ticks the diagram draws
  std::filesystem::path svg;        // orvex-run's diagram; empty when none
  std::chrono::milliseconds elapsed{0};
};

struct StudentResult {
  std::string name;   // for people: the folder's or zip's name, in UTF-8
  std::string slug;   // for file names: ASCII, unique in the class
  std::filesystem::path source;
  PreparedSubmission prepared;
  std::optional<std::string> mainFile;
  std::vector<CheckResult> checks;
  double total = 0;
};

struct GradeOptions {
  std::filesystem::path runner;   // orvex-run
  std::filesystem::path out;      // the output folder
  unsigned jobs = 1;
  ChildLimits child;
  SubmissionLimits submission;
};

// The student's name from a submission's path: its last part, without ".zip",
// with bytes that are not UTF-8 read as Windows-1252.
std::string StudentName(const std::filesystem::path& source);
// A file-name form of a name: letters without accents, digits, "-" and "_".
std::string Slug(const std::string& name);

// The findings of one check's run, from orvex-run's output; prologue is the
// number of lines the grader put before the check's own script.
CheckResult ReadCheckRun(const Check& check, int prologue, const ChildResult& run);

// Grades one submission into out/trabajo/<slug>.
StudentResult GradeSubmission(const Exercise& exercise, const std::filesystem::path& source,
                              const std::string& slug, const GradeOptions& options);

// Grades them all over options.jobs threads; progress(done, total) after each.
std::vector<StudentResult> GradeAll(const Exercise& exercise, const std::vector<std::filesystem::path>& sources,
                                    const GradeOptions& options,
                                    const std::function<void(size_t, size_t)>& progress = {});

}  // namespace orvex::grading
