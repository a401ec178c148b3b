// An item name of any bytes: NormaliseItemName only drops the name's blanks and
// tabs and inserts blanks and zeros (at most ten characters), and the name, normalised as the program stores it,
// is read and poked without touching anything outside the controller's memory
// (the sanitizers watch) and without leaving ErrorCode or CurrentDb changed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "memory/plc_memory.h"
#include "exchange/publishing/publishing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const std::string out = orvex::NormaliseItemName(name);
  size_t kept = 0;
  for (char c : name) kept += c != ' ' && c != '\t';
  if (out.size() < kept || out.size() > kept + 10) std::abort();

  static orvex::PlcMemory memory = [] {
    orvex::PlcMemory m;
    m.dataBlockList.Create(10, 8);
    return m;
  }();
  orvex::PublishedItems items{};
  items[0].name = out.substr(0, 15);
  const auto db = memory.currentDb;
  const auto error = memory.errorCode;
  (void)orvex::ItemValue(memory, items[0].name);
  const int16_t value = size ? static_cast<int16_t>(data[0] * 257) : 0;
  orvex::ApplyPokedValue(memory, items, 1, value);
  if (memory.currentDb != db || memory.errorCode != error) std::abort();
  return 0;
}
