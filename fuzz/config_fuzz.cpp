// The .CFG reader: any bytes as a program's module configuration. A file read
// whole without complaint gives the bytes the program would save for it, and
// reading those again gives the same rack.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_support.h"
#include "platform/file_service.h"
#include "rack/slot_table.h"

using namespace orvex;
namespace fs = std::filesystem;

namespace {

// The file's bytes come from the fuzz input; nothing is written.
class InputFiles : public FileService {
 public:
  std::optional<std::string> Read(const fs::path&) override { return bytes; }
  WriteResult Write(const fs::path&, std::string_view) override { return {}; }
  std::string bytes;
};

// The folder the reader searches: it must list FUZZ.CFG for the name to be found.
const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path dir = fs::temp_directory_path() / ("orvex-fuzz-cfg-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "FUZZ.CFG");
    return dir;
  }();
  return folder;
}

bool Same(const SlotTable& a, const SlotTable& b) {
  if (a.lastRackSlot != b.lastRackSlot) return false;
  for (size_t s = 0; s < a.entries.size(); ++s)
    if (a.entries[s].kind != b.entries[s].kind || a.entries[s].param != b.entries[s].param)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputFiles files;
  ScopedFileService scoped(files);
  fuzz::RecordingHost host;
  const RackContext ctx{host, Folder(), "FUZZ", size % 2 == 1, {}};
  files.bytes = std::string(fuzz::AsText(data, size));
  SlotTable table;
  LoadConfiguration(table, ctx);
  ORVEX_FUZZ_CHECK(table.lastRackSlot >= 0 && table.lastRackSlot < SlotTable::kSlots, "extent");
  if (!host.boxes.empty()) return 0;

  files.bytes = ConfigurationBytes(table);
  SlotTable again;
  LoadConfiguration(again, ctx);
  ORVEX_FUZZ_CHECK(host.boxes.empty(), host.boxes.empty() ? "" : host.boxes.front());
  ORVEX_FUZZ_CHECK(Same(table, again), "the rack read back differs");
  return 0;
}
