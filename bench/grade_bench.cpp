// Grading a class of the motor exercise, about 60 s of controller time per
// submission over its four checks, on 4 cores, reports included: the whole
// class's wall time and the cost per submission for 10, 100 and 1,000
// submissions, which should stay flat as the class grows. The class cycles
// through the exercise's right, wrong and broken samples, so that two in three
// get failed checks with their diagrams.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "grading/exercise.h"
#include "grading/grade.h"
#include "grading/reports.h"

namespace {

namespace fs = std::filesystem;
using namespace orvex::grading;

const fs::path kExercise = fs::path(ORVEX_SOURCE_DIR) / "examples/ejercicios/motor";

void GradeClass(benchmark::State& state) {
  const auto size = static_cast<size_t>(state.range(0));
  std::string pattern = (fs::temp_directory_path() / "orvex-grade-bench-XXXXXX").string();
  const fs::path top = mkdtemp(pattern.data());
  const char* samples[] = {"correcta", "incorrecta", "rota"};
  std::vector<fs::path> sources;
  for (size_t i = 0; i < size; ++i) {
    const fs::path folder = top / "clase" / ("alumno" + std::to_string(i));
    fs::create_directories(folder);
    fs::copy(kExercise / "entregas" / samples[i % 3], folder);
    sources.push_back(folder);
  }
  const auto loaded = LoadExercise(kExercise / "ejercicio.json");
  const Exercise& exercise = std::get<Exercise>(loaded);
  GradeOptions options;
  options.runner = ORVEX_RUN_PATH;
  options.out = top / "notas";
  options.jobs = 4;
  double total = 0;
  for (auto _ : state) {
    const std::vector<StudentResult> students = GradeAll(exercise, sources, options);
    if (WriteReports(exercise, students, options.out)) state.SkipWithError("reports not written");
    for (const StudentResult& student : students) total += student.total;
  }
  state.counters["entregas"] = static_cast<double>(size);
  state.counters["por_entrega"] =
      benchmark::Counter(static_cast<double>(size), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  benchmark::DoNotOptimize(total);
  fs::remove_all(top);
}
BENCHMARK(GradeClass)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
