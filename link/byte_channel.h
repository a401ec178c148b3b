// A byte line to or from a controller: a serial device, a pseudo-terminal, or in
// tests and fuzzing a buffer. Reads wait for one byte until a deadline, so that
// every wait of the protocol has an end.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "link/link_error.h"

namespace orvex {

using LinkClock = std::chrono::steady_clock;

inline constexpr int kReadTimeout = -1;
inline constexpr int kReadFailed = -2;

class ByteChannel {
 public:
  virtual ~ByteChannel() = default;
  // All bytes or false.
  virtual bool Write(std::span<const uint8_t> bytes) = 0;
  // The next byte, kReadTimeout at the deadline, kReadFailed when the line is gone.
  virtual int Read(LinkClock::time_point deadline) = 0;
  // Drops whatever has been received and not read.
  virtual void Discard() = 0;
};

// A file descriptor of a terminal; the channel owns it. A read also ends early
// (as a timeout) once `cancel` is set.
class FdChannel : public ByteChannel {
 public:
  explicit FdChannel(int fd, const std::atomic<bool>* cancel = nullptr) : fd_(fd), cancel_(cancel) {}
  ~FdChannel() override;
  FdChannel(const FdChannel&) = delete;
  FdChannel& operator=(const FdChannel&) = delete;

  bool Write(std::span<const uint8_t> bytes) override;
  int Read(LinkClock::time_point deadline) override;
  void Discard() override;
  int Fd() const { return fd_; }
  // Bytes that crossed the line both ways, for the link's benchmarks.
  uint64_t BytesMoved() const { return moved_; }

 private:
  int fd_;
  const std::atomic<bool>* cancel_;
  uint8_t buffer_[4096];
  size_t have_ = 0, next_ = 0;
  uint64_t moved_ = 0;
};

// Opens a serial device or terminal for the programming port: 9600 baud, 8 data
// bits, even parity, 1 stop bit, raw, no flow control. Null with the reason.
std::unique_ptr<FdChannel> OpenSerialDevice(const std::string& path, LinkError& error,
                                            const std::atomic<bool>* cancel = nullptr);
// Puts a terminal descriptor into that mode; false when it is no terminal.
bool SetProgrammingPortMode(int fd);

// A channel over a buffer of input, for tests and fuzzing: reads take the bytes
// in order and then time out at once; writes are collected.
class BufferChannel : public ByteChannel {
 public:
  explicit BufferChannel(std::span<const uint8_t> input) : input_(input.begin(), input.end()) {}
  bool Write(std::span<const uint8_t> bytes) override {
    written.insert(written.end(), bytes.begin(), bytes.end());
    return true;
  }
  int Read(LinkClock::time_point) override { return next_ < input_.size() ? input_[next_++] : kReadTimeout; }
  void Discard() override {}
  std::vector<uint8_t> written;

 private:
  std::vector<uint8_t> input_;
  size_t next_ = 0;
};

}  // namespace orvex
