// The programming device's side of AS511: one function per controller function,
// each a whole transaction (request, parameters, data, end) on a channel.
// Not thread-safe; the serial link runs it on a thread of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "link/as511_frame.h"
#include "link/mc5.h"

namespace orvex {

// The addresses the controller announces in its system parameters.
struct PlcAddresses {
  uint16_t inputs = 0, outputs = 0, flags = 0, timers = 0, counters = 0, systemData = 0;
};

class As511Client {
 public:
  explicit As511Client(ByteChannel& channel,
                       std::chrono::milliseconds byteTimeout = as511::kByteTimeout)
      : line_(channel, byteTimeout) {
    line_.SetFrameTimeout(as511::kFrameTimeout);
  }

  bool SystemParameters(PlcAddresses& addresses);
  bool ReadMemory(uint16_t first, uint16_t last, std::vector<uint8_t>& bytes);
  bool WriteMemory(uint16_t address, std::span<const uint8_t> bytes);
  // The address of the block's first word after its header, and the header.
  // A block the controller does not hold fails with BlockAbsent.
  bool BlockInfo(uint8_t type, uint8_t number, uint16_t& bodyAddress, BlockHeader& header);
  // Per block number, the address of the block (0: not loaded).
  bool BlockList(uint8_t type, std::vector<uint16_t>& addresses);
  bool ReadBlock(uint8_t type, uint8_t number, BlockHeader& header, std::vector<uint16_t>& body);
  bool WriteBlock(uint8_t type, uint8_t number, std::span<const uint16_t> body);
  bool DeleteBlock(uint8_t type, uint8_t number);
  bool DeleteAll();
  bool Compress();

  const LinkError& Error() const { return line_.Error(); }
  void ClearError() { line_.ClearError(); }
  as511::Line& Line() { return line_; }

 private:
  bool Request(uint8_t code);
  bool Parameters(std::span<const uint8_t> parameters);
  bool Data(std::vector<uint8_t>& data);
  bool End();
  bool Transaction(uint8_t code, std::span<const uint8_t> parameters, std::vector<uint8_t>* data);

  as511::Line line_;
};

}  // namespace orvex
