/*
 * Sends messages between windows in this process and in forked children, and checks the packet
 * format beneath. The fixture opens one window here; a WindowChild opens another in its own
 * process and reports the handle through a pipe before the test goes on. Both sides run the same
 * window procedure, so either can call the other. The remaining tests cover what happens when a
 * peer dies, answers late, sends garbage or floods the endpoint.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>
#include <string>

#include "exchange/msg/endpoint_folder.h"
#include "exchange/msg/message_packet.h"
#include "exchange/msg/quillon.h"
#include "tests/exchange/msg/forked_child.h"

namespace orvex::msg {
namespace {

using test::ChildProcess;

constexpr uint32_t kEcho = 1;      // answers wparam * 2
constexpr uint32_t kCallBack = 2;  // sends kAnswer40 to the window in lparam, answers its result + 1
constexpr uint32_t kAnswer40 = 3;
constexpr uint32_t kDie = 4;       // the process ends without answering
constexpr uint32_t kSlow = 5;      // answers after wparam milliseconds
constexpr uint32_t kQuit = 6;

// Serves the parent's window and the children's alike. The context must point to a bool, which
// kQuit sets to end the child's dispatch loop. Unknown messages answer -1.
int64_t TestWindow(void* context, OrvexWindow, uint32_t message, int64_t wparam, int64_t lparam) {
  switch (message) {
    case kEcho:
      return wparam * 2;
    case kCallBack: {
      int64_t r = 0;
      // A nested send: the process that sent kCallBack must serve kAnswer40 while it still waits.
      // The result is then 40 + 1 = 41, or -1 if the inner send failed.
      return qln_send_message(static_cast<OrvexWindow>(lparam), kAnswer40, 0, 0, &r) ? r + 1 : -1;
    }
    case kAnswer40:
      return 40;
    case kDie:
      _exit(0);
    case kSlow:
      usleep(static_cast<useconds_t>(wparam * 1000));
      return 7;
    case kQuit:
      *static_cast<bool*>(context) = true;
      return 0;
  }
  return -1;
}

// A child process with one test window, serving until kQuit; its handle is
// its first report.
struct WindowChild : ChildProcess {
  // The lambda runs only in the child, which leaves through _exit in the base constructor and
  // never reaches the body below.
  WindowChild()
      : ChildProcess([](int out) {
          bool quit = false;
          const OrvexWindow w = qln_create_window(TestWindow, &quit);
          Report(out, static_cast<int64_t>(w));
          while (!quit) qln_dispatch(-1);
          qln_close();
        }) {
    // Blocks until the child has created its window, so the handle is ready for use once
    // construction ends. It is 0 if the child ended without a report.
    window = static_cast<OrvexWindow>(Read(0));
  }
  OrvexWindow window = 0;
};

class MessageLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    qln_set_send_timeout(2000);
    self = qln_create_window(TestWindow, &quit);
    ASSERT_NE(self, 0u);
  }
  void TearDown() override { qln_close(); }
  OrvexWindow self = 0;
  bool quit = false;
};

TEST(MessagePacket, RoundTripAndRejects) {
  Packet p;
  p.kind = PacketKind::Answer;
  p.sequence = 77;
  p.window = 3;
  p.message = 3046;
  p.wparam = -5;
  p.lparam = INT64_MIN;
  p.result = 1234567890123;
  unsigned char bytes[kPacketSize];
  EncodePacket(p, bytes);
  Packet back;
  ASSERT_TRUE(DecodePacket(bytes, sizeof bytes, back));
  EXPECT_EQ(back.kind, p.kind);
  EXPECT_EQ(back.sequence, 77u);
  EXPECT_EQ(back.lparam, INT64_MIN);
  EXPECT_EQ(back.result, p.result);

  // Each row spoils one thing in a valid packet. The two size rows write byte 0 back unchanged, so
  // only the length is wrong.
  const struct {
    const char* name;
    size_t at;
    unsigned char value;
    size_t size;
  } bad[] = {
      {"short", 0, bytes[0], kPacketSize - 1}, {"long", 0, bytes[0], kPacketSize + 1},
      {"magic", 0, 0, kPacketSize},            {"kind_zero", 4, 0, kPacketSize},
      {"kind_four", 4, 4, kPacketSize},        {"reserved", 6, 1, kPacketSize},
      {"reserved2", 20, 1, kPacketSize},
  };
  for (const auto& row : bad) {
    // One byte longer than a packet, so the "long" row still reads inside the array.
    unsigned char copy[kPacketSize + 1] = {};
    std::memcpy(copy, bytes, sizeof bytes);
    copy[row.at] = row.value;
    EXPECT_FALSE(DecodePacket(copy, row.size, back)) << row.name;
  }
  EXPECT_FALSE(DecodePacket(nullptr, kPacketSize, back));
}

TEST_F(MessageLayer, LocalWindowsAreCalledDirectly) {
  int64_t r = 0;
  EXPECT_TRUE(qln_send_message(self, kEcho, 21, 0, &r));
  EXPECT_EQ(r, 42);
  // An unknown handle, the zero handle and a destroyed window each make the send fail.
  EXPECT_FALSE(qln_send_message(self + 1000, kEcho, 1, 0, &r));
  EXPECT_FALSE(qln_send_message(0, kEcho, 1, 0, &r));
  qln_destroy_window(self);
  EXPECT_FALSE(qln_send_message(self, kEcho, 1, 0, &r));
}

TEST_F(MessageLayer, EndpointFolderIsPrivate) {
  const std::string folder = EndpointFolder();
  ASSERT_FALSE(folder.empty());
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The mask drops the file type bits; what remains must give access to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(MessageLayer, SendsToAnotherProcessAndBack) {
  WindowChild child;
  ASSERT_NE(child.window, 0u);
  int64_t r = 0;
  ASSERT_TRUE(qln_send_message(child.window, kEcho, -8, 0, &r));
  EXPECT_EQ(r, -16);
  // The child sends to us while we wait for its answer: we serve it meanwhile.
  ASSERT_TRUE(qln_send_message(child.window, kCallBack, 0, static_cast<int64_t>(self), &r));
  EXPECT_EQ(r, 41);
  EXPECT_FALSE(qln_send_message(child.window + 1, kEcho, 1, 0, &r));  // no such window there
  qln_send_message(child.window, kQuit, 0, 0, nullptr);
  // A wait status of 0 means the child left its loop and exited normally, not by a signal.
  EXPECT_EQ(child.Wait(), 0);
}

TEST_F(MessageLayer, APeerThatDiesMidCallEndsTheCall) {
  WindowChild child;
  int64_t r = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(qln_send_message(child.window, kDie, 0, 0, &r));
  EXPECT_FALSE(qln_send_message(child.window, kEcho, 1, 0, &r));
  // Both calls together stay below the 2000 ms timeout of SetUp, so the failures must come from
  // the lost peer and not from waiting out the time.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  // A new peer is reached as before.
  WindowChild next;
  EXPECT_TRUE(qln_send_message(next.window, kEcho, 1, 0, &r));
  qln_send_message(next.window, kQuit, 0, 0, nullptr);
}

TEST_F(MessageLayer, ASlowPeerIsSkippedUntilItHasAnswered) {
  WindowChild child;
  qln_set_send_timeout(100);
  int64_t r = 0;
  // The peer needs 400 ms but the sender gives up after 100.
  EXPECT_FALSE(qln_send_message(child.window, kSlow, 400, 0, &r));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(qln_send_message(child.window, kEcho, 1, 0, &r));  // at once, no second wait
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  // Together with the 100 ms already waited this passes the 400 ms the peer needs, so its late
  // answer is out.
  usleep(500 * 1000);
  qln_set_send_timeout(2000);
  ASSERT_TRUE(qln_send_message(child.window, kEcho, 5, 0, &r));
  // 10 and not 7: the late answer to kSlow must not be taken for the answer to this call.
  EXPECT_EQ(r, 10);
  qln_send_message(child.window, kQuit, 0, 0, nullptr);
}

// A raw connection to our own endpoint, as a hostile or broken peer would open.
int RawConnection() {
  // The endpoint is a socket in the folder, named by the process id.
  const std::string path = EndpointFolder() + "/" + std::to_string(getpid());
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // addr was zeroed, so copying one byte less than the array keeps the path terminated.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
  return fd;
}

TEST_F(MessageLayer, GarbageAndFloodsNeitherCrashNorStarve) {
  const int junk = RawConnection();
  ASSERT_GE(junk, 0);
  const char text[] = "not a packet";
  ASSERT_GT(send(junk, text, sizeof text, 0), 0);
  unsigned char big[4096];
  std::memset(big, 0x51, sizeof big);
  // This thread is both the peer and the server, so a send that blocked on a full queue would
  // never be released.
  send(junk, big, sizeof big, MSG_DONTWAIT);
  while (qln_dispatch(0) > 0) {
  }
  char buffer[64];
  const ssize_t n = recv(junk, buffer, sizeof buffer, MSG_DONTWAIT);
  // 0 is a closed connection, and an error such as a reset also counts. EAGAIN would mean that it
  // is still open with nothing to read.
  EXPECT_TRUE(n == 0 || (n < 0 && errno != EAGAIN)) << n;  // we hung up on it
  close(junk);

  // A peer that floods requests and never reads its answers.
  const int flood = RawConnection();
  Packet p;
  p.window = static_cast<uint32_t>(self);
  p.message = kEcho;
  unsigned char bytes[kPacketSize];
  EncodePacket(p, bytes);
  int sent = 0;
  while (sent < 100000 && send(flood, bytes, sizeof bytes, MSG_DONTWAIT) > 0) ++sent;
  // More than one dispatch may handle, so the limit of 64 below is really put to the test.
  EXPECT_GT(sent, 64);
  int served = 0;
  // The cap on rounds ends the test even if dispatch never runs dry.
  for (int round = 0; round < 100000; ++round) {
    const int n = qln_dispatch(0);
    EXPECT_LE(n, 64);  // bounded: the caller gets its loop back
    if (n <= 0) break;
    served += n;
  }
  EXPECT_GT(served, 0);
  close(flood);
  // We still serve a well-behaved peer.
  WindowChild child;
  int64_t r = 0;
  // The callback needs traffic both ways, so 41 shows that sending and serving both survived the
  // flood.
  EXPECT_TRUE(qln_send_message(child.window, kCallBack, 0, static_cast<int64_t>(self), &r));
  EXPECT_EQ(r, 41);
  qln_send_message(child.window, kQuit, 0, 0, nullptr);
}

}  // namespace
}  // namespace orvex::msg
