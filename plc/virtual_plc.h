// The controller's side of the programming port, for orvex-plc: a memory of
// 64 KB with the process images, flags, timers, counters, system data and a
// program memory of MC5 blocks with their headers, and the AS511 functions the
// link uses, answered as a CPU 103 answers them.
//
// The memory is shared with the scan cycle (plc_engine.h); every access holds
// the controller's mutex.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/as511_client.h"
#include "link/as511_frame.h"
#include "link/byte_channel.h"
#include "link/mc5.h"

namespace orvex {

class VirtualPlc {
 public:
  // Where the controller keeps its areas; announced in its system parameters.
  static constexpr uint16_t kInputs = 0xE000;
  static constexpr uint16_t kOutputs = 0xE080;
  static constexpr uint16_t kFlags = 0xE100;
  static constexpr uint16_t kTimers = 0xE200;
  static constexpr uint16_t kCounters = 0xE300;
  static constexpr uint16_t kSystemData = 0xEA00;
  static constexpr uint16_t kBlockLists = 0xF000;  // 256 words per type: DB, SB, PB, FB, OB
  static constexpr uint16_t kProgramStart = 0x1000;
  static constexpr uint16_t kProgramEnd = 0xE000;

  VirtualPlc();

  std::mutex& Mutex() { return mutex_; }
  std::span<uint8_t> Memory() { return ram_; }

  bool Running() const { return (ram_[kSystemData + as511::kModeOffset] & as511::kStopBit) == 0; }
  void SetRunning(bool run);
  // Counts every change of the program memory, so that the scan reloads it.
  unsigned ProgramVersion() const { return programVersion_; }

  // The body address of a valid block, 0 when absent.
  uint16_t BlockAddress(uint8_t type, uint8_t number) const;
  // Header and body of every valid block.
  struct Block {
    BlockHeader header;
    uint16_t address = 0;
    int list = 0;  // where the block address list names it
    uint8_t number = 0;
    std::vector<uint16_t> body;
  };
  std::vector<Block> Blocks() const;

  // The functions of the programming port; false when the controller refuses.
  bool StoreBlock(std::span<const uint8_t> headerAndBody);
  bool DeleteBlock(uint8_t type, uint8_t number);
  bool DeleteAll();
  void Compress();
  std::vector<uint8_t> SystemParameters() const;

 private:
  static int ListIndex(uint8_t type);  // -1 for types without a list
  uint16_t ListEntry(int list, uint8_t number) const;
  void SetListEntry(int list, uint8_t number, uint16_t address);
  void Invalidate(uint16_t bodyAddress);

  std::mutex mutex_;
  std::vector<uint8_t> ram_;
  uint16_t next_ = kProgramStart;
  unsigned programVersion_ = 0;
};

// Faults and timing of the virtual line, for tests and benchmarks.
struct PlcLineOptions {
  bool lineTiming = true;  // bytes take their time at 9600 baud, 11 bits each
  unsigned dropEvery = 0;  // every n-th byte sent is lost
  unsigned nakEvery = 0;   // every n-th acknowledgement becomes a refusal
  unsigned stallAfter = 0; // after n bytes sent, the controller is silent for 3 s
};

// A channel as the controller sees its line: paced, and with the faults asked for.
class PlcLine : public ByteChannel {
 public:
  PlcLine(ByteChannel& inner, const PlcLineOptions& options) : inner_(inner), options_(options) {}
  bool Write(std::span<const uint8_t> bytes) override;
  int Read(LinkClock::time_point deadline) override;
  void Discard() override { inner_.Discard(); }

 private:
  void Pace();
  ByteChannel& inner_;
  PlcLineOptions options_;
  LinkClock::time_point lineFree_{};
  unsigned long sent_ = 0, acks_ = 0;
  bool stalled_ = false;
  LinkClock::time_point stallEnd_{};
};

// How long the controller waits for the next byte of an exchange before it drops
// the exchange. Shorter than the programming device's silence after an abort
// (500 ms), so that the next exchange finds the controller listening again.
inline constexpr std::chrono::milliseconds kPlcByteTimeout{300};

// Answers transactions on a line until `stop` is set.
class PlcSession {
 public:
  // The controller's line (PlcLine) takes the line's time as it writes.
  PlcSession(VirtualPlc& plc, ByteChannel& line) : plc_(plc), line_(line, kPlcByteTimeout, false) {}
  void Serve(const std::atomic<bool>& stop);
  // One transaction from its opening 02 (already read); false when it broke off.
  bool Transaction();

 private:
  struct Answer {
    bool accepted = true;
    std::vector<uint8_t> data;
    bool hasData = false;
    uint8_t endCode = as511::kEndOfTransmission;
  };
  Answer Execute(uint8_t code, const std::vector<uint8_t>& parameters);
  bool WriteBlock();
  bool SendTurn(std::span<const uint8_t> payload);
  bool EndPhase(uint8_t code);

  VirtualPlc& plc_;
  as511::Line line_;
};

}  // namespace orvex
