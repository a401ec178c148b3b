// Scene files: any bytes as a scene file. A refused file has a message with a
// line and column inside the text; an accepted scene steps for a while against
// outputs taken from the same bytes, worked by the operator and broken by a
// teacher, without a crash and with every value a finite number.
#include <cmath>

#include "fuzz/fuzz_support.h"
#include "scene/scene_file.h"

using namespace orvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  SceneRead read = ParseScene(text, "fuzz");
  if (!read.scene) {
    ORVEX_FUZZ_CHECK(read.error.line >= 1 && read.error.column >= 1, "position");
    ORVEX_FUZZ_CHECK(!read.error.text.empty(), "message");
    return 0;
  }
  Scene& scene = *read.scene;
  PlcMemory mem;
  SlotTable slots;
  slots.entries[0] = {kAnalogIn4To20mA, 4};
  RackModel rack;
  const int count = static_cast<int>(scene.Elements().size());
  for (int step = 0; step < 200; ++step) {
    const uint8_t b = size ? data[static_cast<size_t>(step) % size] : 0;
    mem.outputImage[static_cast<size_t>(b % 128)] ^= static_cast<uint8_t>(1u << (b % 8));
    if (count > 0) {
      const int e = b % count;
      switch (step % 7) {
        case 0: scene.Press(e); break;
        case 1: scene.Release(e); break;
        case 2: scene.Toggle(e); break;
        case 3: scene.SetFault(e, static_cast<Fault>(b % 6)); break;
        default: break;
      }
    }
    scene.Step({mem, &slots, &rack});
  }
  for (int i = 0; i < count; ++i) {
    ORVEX_FUZZ_CHECK(std::isfinite(scene.Elements()[static_cast<size_t>(i)].value), "value");
    ORVEX_FUZZ_CHECK(!scene.ValueText(i).empty(), "value text");
    (void)scene.StateText(i);
  }
  return 0;
}
