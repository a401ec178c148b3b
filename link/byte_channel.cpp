#include "link/byte_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orvex {

FdChannel::~FdChannel() {
  if (fd_ >= 0) close(fd_);
}

bool FdChannel::Write(std::span<const uint8_t> bytes) {
  // A full output buffer empties at the line's pace; the write fails once it
  // has made no progress for a second.
  size_t done = 0;
  auto deadline = LinkClock::now() + std::chrono::seconds(1);
  while (done < bytes.size()) {
    const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      moved_ += static_cast<uint64_t>(n);
      deadline = LinkClock::now() + std::chrono::seconds(1);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (LinkClock::now() >= deadline) return false;
    pollfd p{fd_, POLLOUT, 0};
    poll(&p, 1, 10);
  }
  return true;
}

int FdChannel::Read(LinkClock::time_point deadline) {
  while (next_ == have_) {
    if (cancel_ && cancel_->load()) return kReadTimeout;
    const auto now = LinkClock::now();
    if (now >= deadline) return kReadTimeout;
    // Short slices, so that a cancel is seen within a few milliseconds.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(std::clamp<long long>(left, 1, 20)));
    if (ready < 0 && errno != EINTR) return kReadFailed;
    if (ready <= 0) continue;
    const ssize_t n = read(fd_, buffer_, sizeof buffer_);
    if (n > 0) {
      have_ = static_cast<size_t>(n);
      next_ = 0;
    } else if (n == 0 || errno == EIO) {
      // A pseudo-terminal without its other side: silence until it comes back.
      usleep(10000);
    } else if (errno != EAGAIN && errno != EINTR) {
      return kReadFailed;
    }
  }
  ++moved_;
  return buffer_[next_++];
}

void FdChannel::Discard() {
  next_ = have_ = 0;
  tcflush(fd_, TCIFLUSH);
  uint8_t junk[256];
  while (read(fd_, junk, sizeof junk) > 0) {
  }
}

bool SetProgrammingPortMode(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  cfmakeraw(&t);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | PARENB | CLOCAL | CREAD;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | PARMRK);
  // A byte that arrives with a parity error is dropped: the frames carry no
  // checksum, so the exchange had better fail by its timeout than go on with a
  // wrong byte.
  t.c_iflag |= INPCK | IGNPAR;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B9600);
  cfsetospeed(&t, B9600);
  if (tcsetattr(fd, TCSANOW, &t) == 0) return true;
  // A pseudo-terminal carries bytes only and may refuse the parity once a
  // first side has set it; raw mode is what matters there.
  t.c_cflag &= ~static_cast<tcflag_t>(PARENB);
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

std::unique_ptr<FdChannel> OpenSerialDevice(const std::string& path, LinkError& error,
                                            const std::atomic<bool>* cancel) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = {LinkErrorKind::DeviceOpen, path, std::strerror(errno)};
    return nullptr;
  }
  if (!SetProgrammingPortMode(fd)) {
    close(fd);
    error = {LinkErrorKind::NotSerialPort, path};
    return nullptr;
  }
  return std::make_unique<FdChannel>(fd, cancel);
}

}  // namespace orvex
