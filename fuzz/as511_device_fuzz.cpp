// The programming device's side of AS511 against any bytes a controller might
// send: every client function runs on them in turn, each failing cleanly or
// succeeding, never reading outside what it was sent.
#include <cstddef>
#include <cstdint>

#include "link/as511_client.h"
#include "link/byte_channel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvex;
  {
    as511::Deframer frame(512);
    for (size_t i = 0; i < size; ++i)
      if (frame.Push(data[i]) != as511::Deframer::State::More) break;
  }
  BufferChannel channel(std::span<const uint8_t>(data, size));
  As511Client client(channel, std::chrono::milliseconds(0));
  PlcAddresses areas;
  std::vector<uint8_t> bytes;
  std::vector<uint16_t> words;
  BlockHeader header;
  uint16_t address = 0;
  const uint16_t motor[] = {0xC000, 0xC801, 0xE101, 0xD801, 0x6500};
  const uint16_t db[] = {0x1010, 0x0005};
  const uint8_t flags[] = {0x10, 0x01};
  // The order of the seed, a session recorded against the virtual controller.
  for (int round = 0; round < 2; ++round) {
    client.SystemParameters(areas);
    client.WriteBlock(kMc5TypeOB, 1, motor);
    client.WriteBlock(kMc5TypeDB, 10, db);
    client.BlockList(kMc5TypeOB, words);
    client.BlockInfo(kMc5TypeDB, 10, address, header);
    client.ReadBlock(kMc5TypeOB, 1, header, words);
    client.ReadMemory(0xE000, 0xE0FF, bytes);
    client.WriteMemory(0xE100, flags);
    client.DeleteBlock(kMc5TypeOB, 1);
    client.Compress();
    client.DeleteAll();
    client.ClearError();
  }
  return 0;
}
