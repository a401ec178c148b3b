// The virtual controller's side of AS511 against any bytes a programming
// device might send: transactions are answered or dropped, the memory and the
// block lists stay consistent whatever was written into them.
#include <cstddef>
#include <cstdint>

#include "link/byte_channel.h"
#include "link/mc5.h"
#include "plc/virtual_plc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvex;
  VirtualPlc plc;
  BufferChannel channel(std::span<const uint8_t>(data, size));
  PlcSession session(plc, channel);
  for (size_t turns = 0; turns < size; ++turns) {
    const int b = channel.Read(LinkClock::now());
    if (b == kReadTimeout) break;
    if (b == as511::kStx) session.Transaction();
  }
  for (const VirtualPlc::Block& block : plc.Blocks()) DecodeStatements(block.body, false);
  plc.Compress();
  plc.Blocks();
  return 0;
}
