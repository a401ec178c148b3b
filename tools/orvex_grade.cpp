// orvex-grade: grades a class's submissions of one exercise. Every check of the
// exercise runs against every submission in its own orvex-run process, in
// controller time and under limits, over several cores; the marks are printed
// as a table and written as marks.csv, report.xml (JUnit XML) and HTML pages.
//
//   orvex-grade EXERCISE SUBMISSION... [-j N] [--out DIR] [--wall-limit SECONDS]
//
// Exit status 0 when every submission was graded (whatever its marks), 1 when a
// report could not be written, 2 for a usage error or an exercise refused.

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "grading/exercise.h"
#include "grading/grade.h"
#include "grading/reports.h"

namespace {

namespace fs = std::filesystem;
using namespace orvex::grading;

constexpr int kExitReports = 1;
constexpr int kExitUsage = 2;

int Usage() {
  std::fprintf(stderr,
               "uso: orvex-grade EJERCICIO ENTREGA... [-j N] [--out CARPETA] [--wall-limit SEGUNDOS] "
               "[--orvex-run PROGRAMA]\n");
  return kExitUsage;
}

std::optional<long> Whole(const std::string& text, long low, long high) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const long value = std::stol(text);
  if (value < low || value > high) return std::nullopt;
  return value;
}

// The runner beside this program, as the build and an installation put it.
fs::path RunnerBeside() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return (ec ? fs::path(".") : self.parent_path()) / "orvex-run";
}

// A bar on the terminal while the class is graded; nothing when standard error
// is not a terminal (a log, a CI job).
void ShowProgress(size_t done, size_t total) {
  if (!isatty(STDERR_FILENO)) return;
  constexpr size_t kWidth = 30;
  const size_t filled = total ? done * kWidth / total : kWidth;
  std::fprintf(stderr, "\r[%s%s] %zu/%zu entregas", std::string(filled, '#').c_str(),
               std::string(kWidth - filled, '-').c_str(), done, total);
  if (done == total) std::fprintf(stderr, "\n");
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  GradeOptions options;
  options.out = "notas";
  options.runner = RunnerBeside();
  options.jobs = std::max(1u, std::thread::hardware_concurrency());
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "-j" && hasValue) {
      const auto jobs = Whole(argv[++i], 1, 1024);
      if (!jobs) return Usage();
      options.jobs = static_cast<unsigned>(*jobs);
    } else if (arg.rfind("-j", 0) == 0 && arg.size() > 2 && Whole(arg.substr(2), 1, 1024)) {
      options.jobs = static_cast<unsigned>(*Whole(arg.substr(2), 1, 1024));
    } else if (arg == "--out" && hasValue) {
      options.out = argv[++i];
    } else if (arg == "--wall-limit" && hasValue) {
      const auto seconds = Whole(argv[++i], 1, 3600);
      if (!seconds) return Usage();
      options.child.wall = std::chrono::seconds(*seconds);
      options.child.cpuSeconds = static_cast<rlim_t>(*seconds + 1);
    } else if (arg == "--orvex-run" && hasValue) {
      options.runner = fs::absolute(argv[++i]);
    } else if (arg == "--") {
      for (++i; i < argc; ++i) positional.push_back(argv[i]);
    } else if (arg.rfind("-", 0) == 0 && arg.size() > 1) {
      return Usage();
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() < 2) return Usage();
  if (access(options.runner.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "orvex-grade: no se encuentra orvex-run en %s\n", options.runner.c_str());
    return kExitUsage;
  }
  const auto loaded = LoadExercise(positional[0]);
  if (const auto* refusal = std::get_if<std::string>(&loaded)) {
    std::fprintf(stderr, "orvex-grade: %s\n", refusal->c_str());
    return kExitUsage;
  }
  const Exercise& exercise = std::get<Exercise>(loaded);
  std::error_code ec;
  fs::create_directories(options.out, ec);
  if (!fs::is_directory(options.out, ec)) {
    std::fprintf(stderr, "orvex-grade: no se puede crear la carpeta %s\n", options.out.c_str());
    return kExitReports;
  }
  const std::vector<fs::path> sources(positional.begin() + 1, positional.end());
  const std::vector<StudentResult> students = GradeAll(exercise, sources, options, ShowProgress);
  std::fputs(SummaryTable(exercise, students).c_str(), stdout);
  if (const auto failed = WriteReports(exercise, students, options.out)) {
    std::fprintf(stderr, "orvex-grade: %s\n", failed->c_str());
    return kExitReports;
  }
  std::printf("Informes en %s: marks.csv, report.xml, index.html\n", options.out.c_str());
  return 0;
}
