// AS511 framing: the control characters, DLE doubling, and the exchange steps
// that both sides of the programming port are built from.
//
// A frame is its data bytes with every 10 doubled, closed by 10 03 (sent by the
// controller) or 10 04 (parameters sent by the programming device). 10 06 and
// 10 15 are the positive and negative acknowledgements; a single 02 opens each
// turn. Frames carry no length and no checksum.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "link/as511_protocol.h"
#include "link/byte_channel.h"
#include "link/link_error.h"

namespace orvex::as511 {

// The bytes of a frame: payload with 10 doubled, then 10 and `end`.
std::vector<uint8_t> Stuff(std::span<const uint8_t> payload, uint8_t end);

// Takes a frame apart byte by byte.
class Deframer {
 public:
  enum class State { More, Done, Error };
  explicit Deframer(size_t limit = 70000) : limit_(limit) {}
  State Push(uint8_t byte);
  const std::vector<uint8_t>& Payload() const { return payload_; }
  uint8_t End() const { return end_; }  // 03 or 04 once Done
  // Why the frame failed: a 10 before anything but 10, 03 or 04 (BadFrame), or
  // too many bytes (FrameTooLong).
  LinkErrorKind Problem() const { return problem_; }

 private:
  size_t limit_;
  std::vector<uint8_t> payload_;
  bool escape_ = false;
  uint8_t end_ = 0;
  LinkErrorKind problem_ = LinkErrorKind::None;
};

// One side of an exchange on a channel: every wait ends after `byteTimeout` of
// silence, and the first failure is kept (link_error.h). A write returns
// once the bytes are with the system, long before a serial line has carried
// them; the wait for the answer counts from when the line is done with them
// (unless the channel's writes take the line's time themselves: lineTime false).
class Line {
 public:
  Line(ByteChannel& channel, std::chrono::milliseconds byteTimeout, bool lineTime = true)
      : channel_(channel), timeout_(byteTimeout), lineTime_(lineTime) {}

  bool Send(std::span<const uint8_t> bytes);
  bool SendByte(uint8_t b) { return Send(std::span<const uint8_t>(&b, 1)); }
  bool SendAck() { return Send(std::vector<uint8_t>{kDle, kAck}); }
  bool SendFrame(std::span<const uint8_t> payload, uint8_t end) { return Send(Stuff(payload, end)); }

  // The next byte, or -1 after setting the error.
  int Receive() { return Receive(LinkClock::time_point::max()); }
  bool Expect(uint8_t byte);
  // 10 06; 10 15 fails with the controller's refusal.
  bool ExpectAck();
  // A whole frame; `end` receives 03 or 04. With a frame timeout set, a frame
  // that has not ended that long after its first byte fails, however steadily
  // its bytes come.
  bool ReceiveFrame(std::vector<uint8_t>& payload, uint8_t* end = nullptr);

  bool Fail(LinkError why);
  const LinkError& Error() const { return error_; }
  // Whether the first failure was the other side's 10 15.
  bool Refused() const { return error_.kind == LinkErrorKind::Refused; }
  void ClearError() { error_ = {}; }
  void SetFrameTimeout(std::chrono::milliseconds t) { frameTimeout_ = t; }
  void SetTimeout(std::chrono::milliseconds t) { timeout_ = t; }
  std::chrono::milliseconds Timeout() const { return timeout_; }
  ByteChannel& Channel() { return channel_; }

 private:
  ByteChannel& channel_;
  int Receive(LinkClock::time_point frameDeadline);

  std::chrono::milliseconds timeout_;
  std::chrono::milliseconds frameTimeout_{0};  // 0: frames are bounded by their length only
  bool lineTime_;
  LinkClock::time_point sentUntil_{};
  LinkError error_;
};

}  // namespace orvex::as511
