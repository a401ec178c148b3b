#include "link/as511_frame.h"

#include <algorithm>

namespace orvex::as511 {

std::vector<uint8_t> Stuff(std::span<const uint8_t> payload, uint8_t end) {
  std::vector<uint8_t> out;
  out.reserve(payload.size() + payload.size() / 8 + 2);
  for (uint8_t b : payload) {
    out.push_back(b);
    // Doubling keeps data apart from the closing pair: 41 10 42 closed with 03 becomes 41 10 10 42
    // 10 03.
    if (b == kDle) out.push_back(kDle);
  }
  out.push_back(kDle);
  out.push_back(end);
  return out;
}

Deframer::State Deframer::Push(uint8_t byte) {
  if (escape_) {
    escape_ = false;
    if (byte == kDle) {
      payload_.push_back(kDle);
    } else if (byte == kEtx || byte == kEot) {
      end_ = byte;
      return State::Done;
    } else {
      problem_ = LinkErrorKind::BadFrame;
      return State::Error;
    }
  } else if (byte == kDle) {
    escape_ = true;
  } else {
    payload_.push_back(byte);
  }
  if (payload_.size() > limit_) {
    problem_ = LinkErrorKind::FrameTooLong;
    return State::Error;
  }
  return State::More;
}

bool Line::Fail(LinkError why) {
  if (!error_) error_ = std::move(why);
  return false;
}

bool Line::Send(std::span<const uint8_t> bytes) {
  if (!channel_.Write(bytes)) return Fail(LinkErrorKind::LineWrite);
  if (lineTime_) sentUntil_ = std::max(sentUntil_, LinkClock::now()) + static_cast<long>(bytes.size()) * kByteTime;
  return true;
}

int Line::Receive(LinkClock::time_point frameDeadline) {
  const auto byteDeadline = std::max(sentUntil_, LinkClock::now()) + timeout_;
  const int b = channel_.Read(std::min(byteDeadline, frameDeadline));
  // Cut off at the frame's end while its bytes still come: a frame without
  // end, not a silent controller.
  if (b == kReadTimeout && byteDeadline > frameDeadline && LinkClock::now() < byteDeadline)
    Fail(LinkErrorKind::EndlessFrame);
  if (b == kReadTimeout) Fail(LinkErrorKind::NoAnswer);
  if (b == kReadFailed) Fail(LinkErrorKind::LineRead);
  return b < 0 ? -1 : b;
}

bool Line::Expect(uint8_t byte) {
  const int b = Receive();
  if (b < 0) return false;
  if (b != byte) return Fail(LinkError::Byte(b, byte));
  return true;
}

bool Line::ExpectAck() {
  if (!Expect(kDle)) return false;
  const int b = Receive();
  if (b < 0) return false;
  if (b == kNak) return Fail(LinkErrorKind::Refused);
  if (b != kAck) return Fail(LinkErrorKind::UnexpectedAnswer);
  return true;
}

bool Line::ReceiveFrame(std::vector<uint8_t>& payload, uint8_t* end) {
  Deframer frame;
  auto deadline = LinkClock::time_point::max();
  for (bool first = true;; first = false) {
    const int b = Receive(deadline);
    if (b < 0) return false;
    if (first && frameTimeout_.count() > 0) deadline = LinkClock::now() + frameTimeout_;
    const Deframer::State state = frame.Push(static_cast<uint8_t>(b));
    if (state == Deframer::State::Error) return Fail(frame.Problem());
    if (state == Deframer::State::Done) break;
  }
  payload = frame.Payload();
  if (end) *end = frame.End();
  return true;
}

}  // namespace orvex::as511
