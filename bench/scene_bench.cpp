// A scene's step per engine tick, for each shipped scene and for generated
// scenes of 10 to 1,000 elements (it should grow linearly: at most 10 µs for a
// shipped scene, 1 ms for 1,000 elements), and the time to open a scene file
// (at most 20 ms), from its text and from the disk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_service.h"
#include "scene/scene_file.h"

namespace {

using namespace orvex;
namespace fs = std::filesystem;

const char* const kShipped[] = {"semaforo/SEMAFORO", "parking/PARKING", "motor/MOTOR",
                                "deposito/DEPOSITO", "puerta/PUERTA", "ascensor/ASCENSOR"};

fs::path ShippedPath(int i) {
  return fs::path(ORVEX_SOURCE_DIR) / "examples" / (std::string(kShipped[i]) + ".scene.json");
}

// n elements in groups of five, each group a small machine with its sensor:
// a cylinder and its limit switch, a lamp, a pump filling a tank.
std::string Generated(int n) {
  std::string text = "{\"elements\": [\n";
  for (int i = 0; i < n; ++i) {
    const int g = i / 5, out = g % 128, bit = g % 8;
    const std::string a = "\"A " + std::to_string(out) + "." + std::to_string(bit) + "\"";
    const std::string e = "\"E " + std::to_string(g / 8) + "." + std::to_string(g % 8) + "\"";
    const std::string id = std::to_string(g);
    if (i) text += ",\n";
    switch (i % 5) {
      case 0: text += "{\"kind\": \"cylinder\", \"name\": \"c" + id + "\", \"extend\": " + a + "}"; break;
      case 1:
        text += "{\"kind\": \"limit_switch\", \"name\": \"s" + id + "\", \"input\": " + e + ", \"of\": \"c" + id +
                "\", \"at\": 100}";
        break;
      case 2: text += "{\"kind\": \"lamp\", \"name\": \"l" + id + "\", \"output\": " + a + "}"; break;
      case 3: text += "{\"kind\": \"pump\", \"name\": \"p" + id + "\", \"output\": " + a + "}"; break;
      case 4: text += "{\"kind\": \"tank\", \"name\": \"t" + id + "\", \"inlets\": [\"p" + id + "\"]}"; break;
    }
  }
  return text + "\n]}\n";
}

// Steps the scene while its outputs change now and then, so that the plant
// keeps moving: every output byte flips every 40 ticks.
void StepScene(benchmark::State& state, Scene scene) {
  PlcMemory mem;
  SlotTable slots;
  slots.entries[0] = {kAnalogIn10V, 1};
  RackModel rack;
  for (int i = 0; i < static_cast<int>(scene.Elements().size()); ++i) scene.Press(i);
  int tick = 0;
  for (auto _ : state) {
    if (++tick % 40 == 0)
      for (size_t b = 0; b < 128; ++b) mem.outputImage[b] = static_cast<uint8_t>(~mem.outputImage[b]);
    scene.Step({mem, &slots, &rack});
    benchmark::DoNotOptimize(mem.inputImage);
  }
  state.counters["elements"] = static_cast<double>(scene.Elements().size());
}

void BM_ShippedSceneStep(benchmark::State& state) {
  SceneRead read = ReadSceneFile(ShippedPath(static_cast<int>(state.range(0))));
  if (!read.scene) return state.SkipWithError(read.error.Message().c_str());
  state.SetLabel(kShipped[state.range(0)]);
  StepScene(state, std::move(*read.scene));
}
BENCHMARK(BM_ShippedSceneStep)->DenseRange(0, 5);

void BM_GeneratedSceneStep(benchmark::State& state) {
  SceneRead read = ParseScene(Generated(static_cast<int>(state.range(0))), "generated");
  if (!read.scene) return state.SkipWithError(read.error.Message().c_str());
  StepScene(state, std::move(*read.scene));
}
BENCHMARK(BM_GeneratedSceneStep)->Arg(10)->Arg(100)->Arg(1000);

void BM_OpenShippedScene(benchmark::State& state) {
  const fs::path path = ShippedPath(static_cast<int>(state.range(0)));
  state.SetLabel(kShipped[state.range(0)]);
  for (auto _ : state) {
    SceneRead read = ReadSceneFile(path);
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_OpenShippedScene)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

void BM_OpenGeneratedScene(benchmark::State& state) {
  const fs::path path = fs::temp_directory_path() / "orvex-scene-bench.scene.json";
  FileService::Current().Write(path, Generated(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    SceneRead read = ReadSceneFile(path);
    benchmark::DoNotOptimize(read);
  }
  fs::remove(path);
}
BENCHMARK(BM_OpenGeneratedScene)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
