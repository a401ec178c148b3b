// The server against raw Modbus TCP frames from sockets of the test itself: the
// answers libmodbus gives through our map, and the connections that misbehave.
// Every wait is bounded; the server is polled by the test as a tick would.
#include "modbus/modbus_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace orvex::modbus {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// An MBAP frame: transaction 0x0102, protocol 0, the length, the unit, the PDU.
Bytes Frame(int unit, const Bytes& pdu, uint16_t transaction = 0x0102) {
  // The length field counts the unit byte and the PDU but not the six bytes before them: a PDU of
  // 5 bytes gives length 6 and a frame of 12 bytes.
  const auto length = static_cast<uint16_t>(pdu.size() + 1);
  Bytes f{static_cast<uint8_t>(transaction >> 8), static_cast<uint8_t>(transaction), 0, 0,
          static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length),
          static_cast<uint8_t>(unit)};
  f.insert(f.end(), pdu.begin(), pdu.end());
  return f;
}

// A client socket on the loopback; the server is polled while it waits.
class RawClient {
 public:
  explicit RawClient(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    // The connect runs while the socket still blocks, so its result is final. It needs no Poll,
    // because the kernel completes the handshake for a listening socket before the server accepts.
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    // From here on recv returns at once when there is nothing to read. Server and client share one
    // thread, so a blocking recv would keep the server from being polled and the answer would
    // never come.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  }
  ~RawClient() { close(fd_); }
  bool Connected() const { return connected_; }
  int Fd() const { return fd_; }

  void Send(const Bytes& bytes) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test program. A partial send counts as a failure too. The assertion leaves
    // only this method, not the calling test.
    ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }

  // The next whole answer, or nullopt when the server closed the connection or
  // nothing came within the time.
  std::optional<Bytes> Answer(Server& server, std::chrono::milliseconds limit = 2000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      // Each round gives the server one turn before looking for bytes, since nothing else drives
      // it.
      server.Poll();
      uint8_t chunk[512];
      const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
      if (got == 0) return std::nullopt;
      if (got > 0) pending_.insert(pending_.end(), chunk, chunk + got);
      // Seven bytes hold the header up to the unit, which is enough to read the length at offsets
      // 4 and 5.
      if (pending_.size() >= 7) {
        // Six bytes precede what the length counts, so a length of 5 makes a whole answer of 11
        // bytes.
        const size_t whole = 6u + ((pending_[4] << 8) | pending_[5]);
        if (pending_.size() >= whole) {
          Bytes answer(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(whole));
          // Only the first answer is removed. Bytes of later ones stay in pending_ for the next
          // call, which is what lets pipelined answers be taken one at a time.
          pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(whole));
          return answer;
        }
      }
      // The pause is taken only when nothing arrived, so a long answer is gathered without delay.
      if (got < 0) std::this_thread::sleep_for(1ms);
    }
    return std::nullopt;
  }

  // True when the server closes the connection within the time.
  bool ClosedBy(Server& server, std::chrono::milliseconds limit = 2000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      server.Poll();
      uint8_t chunk[4096];
      const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
      // A close can show up as a reset instead of an orderly end, for instance when the server
      // closes while bytes from the client are still unread. Both count as closed; data that
      // arrives before is thrown away.
      if (got == 0 || (got < 0 && errno == ECONNRESET)) return true;
      if (got < 0) std::this_thread::sleep_for(1ms);
    }
    return false;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  // Received bytes not yet handed out by Answer; they may hold part of an answer or several.
  Bytes pending_;
};

// The PDU of an answer (after the unit byte).
Bytes Pdu(const Bytes& answer) { return Bytes(answer.begin() + 7, answer.end()); }

// Gives each test a memory and a running server on it. Tests change or inspect memory directly and
// talk to the server through a RawClient, and the server works only while Poll is called.
class ModbusServerTest : public ::testing::Test {
 protected:
  // Starts with the default limits; a test that needs others calls Begin again before it connects
  // any client.
  void SetUp() override { Begin({}); }
  void Begin(ServerLimits limits) {
    // On a second call the new server replaces the earlier one, whose port is then no longer
    // valid. Clients must therefore read Port() after Begin.
    server = std::make_unique<Server>(memory, limits);
    // Port 0 lets the system choose a free port, so tests running side by side do not collide.
    const StartResult started = server->Start("127.0.0.1", 0);
    ASSERT_TRUE(started.ok) << started.reason;
  }
  std::optional<Bytes> Ask(RawClient& client, int unit, const Bytes& pdu) {
    client.Send(Frame(unit, pdu));
    return client.Answer(*server);
  }

  // Declared before the server, so it is destroyed after it and outlives the server that works on
  // it.
  PlcMemory memory;
  std::unique_ptr<Server> server;
};

struct RequestCase {
  const char* name;
  int unit;
  Bytes request;   // PDU
  Bytes answer;    // PDU
};

TEST_F(ModbusServerTest, AnswersThroughTheMap) {
  memory.outputImage[0] = 0x12;
  memory.outputImage[1] = 0x01;  // A 1.0
  memory.inputImage[0] = 0x05;
  memory.dataBlockList.Create(10, 2);
  memory.dataBlockList.Find(10)->words = {0x1111, 0x2222};
  // Addresses are sent high byte first: 0x2710 is 10000 (E 0.0), 0x7530 is 30000 (T 0), 0x9C40 is
  // 40000 (Z 0) and 0x2B0F is 11023 (E 127.7). A refusal repeats the function code with bit 0x80
  // set, followed by 1 for an unknown function, 2 for the address or 3 for the value. Function
  // 0x80 has that bit already and comes back unchanged.
  const RequestCase cases[] = {
      // Reads
      {"read AB 0..1 (holding)", 1, {0x03, 0, 0, 0, 2}, {0x03, 4, 0, 0x12, 0, 0x01}},
      {"read AB 0..1 (input registers)", 1, {0x04, 0, 0, 0, 2}, {0x04, 4, 0, 0x12, 0, 0x01}},
      {"read coils A 1.0..1.2", 1, {0x01, 0, 8, 0, 3}, {0x01, 1, 0x01}},
      {"read discrete E 0.0..0.7", 1, {0x02, 0x27, 0x10, 0, 8}, {0x02, 1, 0x05}},
      {"read DB 10 past its end", 10, {0x03, 0, 0, 0, 3},
       {0x03, 6, 0x11, 0x11, 0x22, 0x22, 0, 0}},
      // Refusals
      {"read past the outputs", 1, {0x03, 0, 100, 0, 125}, {0x83, 0x02}},
      {"write a timer", 1, {0x06, 0x75, 0x30, 0, 1}, {0x86, 0x02}},
      {"write a missing data block", 12, {0x06, 0, 0, 0, 1}, {0x86, 0x02}},
      {"coils over the end of the inputs", 1,
       {0x0F, 0x2B, 0x0F, 0, 2, 1, 0x03}, {0x8F, 0x02}},
      {"read no registers", 1, {0x03, 0, 0, 0, 0}, {0x83, 0x03}},
      {"read 126 registers", 1, {0x03, 0, 0, 0, 126}, {0x83, 0x03}},
      {"a read with a byte too many", 1, {0x03, 0, 0, 0, 1, 0}, {0x83, 0x03}},
      {"a write shorter than its byte count", 1, {0x10, 0, 0, 0, 2, 4, 0, 1}, {0x90, 0x03}},
      {"a byte count that does not fit the count", 1, {0x10, 0, 0, 0, 2, 2, 0, 1},
       {0x90, 0x03}},
      {"coils: two bytes for eight coils", 1, {0x0F, 0, 0, 0, 8, 2, 0xFF, 0}, {0x8F, 0x03}},
      {"coil value neither on nor off", 1, {0x05, 0, 0, 0x12, 0x34}, {0x85, 0x03}},
      {"a function nobody offers", 1, {0x2B, 0x0E, 1, 0}, {0xAB, 0x01}},
      {"function code 0x80", 1, {0x80, 0, 0, 0, 1}, {0x80, 0x01}},
      {"function code 0xFF", 1, {0xFF}, {0xFF, 0x01}},
      // Counters take what the force dialog takes, 0 to 999.
      {"Z 0 := 1000", 1, {0x06, 0x9C, 0x40, 0x03, 0xE8}, {0x86, 0x03}},
      {"Z 0 := 65535", 1, {0x06, 0x9C, 0x40, 0xFF, 0xFF}, {0x86, 0x03}},
      {"Z 0..1 := 1, 1000", 1, {0x10, 0x9C, 0x40, 0, 2, 4, 0, 1, 0x03, 0xE8}, {0x90, 0x03}},
      {"Z 0 masked to 0xFFFF", 1, {0x16, 0x9C, 0x40, 0, 0, 0xFF, 0xFF}, {0x96, 0x03}},
      {"Z 0 := 1000 while reading it", 1,
       {0x17, 0x9C, 0x40, 0, 1, 0x9C, 0x40, 0, 1, 2, 0x03, 0xE8}, {0x97, 0x03}},
      {"Z 0 := 999", 1, {0x06, 0x9C, 0x40, 0x03, 0xE7}, {0x06, 0x9C, 0x40, 0x03, 0xE7}},
  };
  // All rows share one connection, so the test also shows that a refusal leaves the connection
  // open and the following request is answered normally.
  RawClient client(server->Port());
  ASSERT_TRUE(client.Connected());
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Bytes> answer = Ask(client, c.unit, c.request);
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)[0], 0x01);  // transaction echoed
    EXPECT_EQ((*answer)[1], 0x02);
    EXPECT_EQ((*answer)[6], c.unit);
    EXPECT_EQ(Pdu(*answer), c.answer);
  }
  // The device's identity is libmodbus's own answer.
  const std::optional<Bytes> identity = Ask(client, 1, {0x11});
  ASSERT_TRUE(identity);
  // Only the function code is compared, because the text behind it belongs to the library.
  EXPECT_EQ((*identity)[7], 0x11);
  // None of the refused writes changed anything.
  EXPECT_EQ(memory.inputImage[127], 0);
  // The refused coil write started at E 127.7, a valid bit, and ran one past the end; byte 127
  // still being 0 shows that no part of it was carried out.
  EXPECT_EQ(memory.inputImage[0], 0x05);
  EXPECT_FALSE(memory.dataBlockList.Exists(12));
  EXPECT_EQ(memory.counterTable[0].value, 999);  // the one counter write allowed
  EXPECT_EQ(memory.counterTable[1].value, 0);
}

TEST_F(ModbusServerTest, WritesReachTheMemory) {
  memory.dataBlockList.Create(10, 4);
  // The starting value has bits in the high half only, so the masked write below must clear those
  // and set new ones to arrive at 0x30.
  memory.flagArea[3] = 0xF0;
  RawClient client(server->Port());
  struct WriteCase {
    const char* name;
    int unit;
    // The two words go to 11004 and 11005: EW 4 puts 0x80 and 0x01 into bytes 4 and 5, then EW 5
    // puts 0x12 and 0x34 into bytes 5 and 6. Byte 5 ends as 0x12. For the ten coils, the second
    // data byte 0x02 sets A 1.1 and leaves A 1.0 off.
    Bytes request;
  } const cases[] = {
      {"coil E 0.0 on", 1, {0x05, 0x27, 0x10, 0xFF, 0x00}},
      {"coils A 0.0..0.9", 1, {0x0F, 0, 0, 0, 10, 2, 0xFF, 0x02}},
      {"EW 4 and EW 5 share EB 5: the later wins", 1,
       {0x10, 0x2A, 0xFC, 0, 2, 4, 0x80, 0x01, 0x12, 0x34}},
      {"DW 3 of DB 10", 10, {0x06, 0, 3, 0xAB, 0xCD}},
      {"MB 3: and 0x0F, or 0x30", 1, {0x16, 0x4E, 0x23, 0, 0x0F, 0, 0x30}},
      {"Z 2 := 7 while reading it back", 1, {0x17, 0x9C, 0x42, 0, 1, 0x9C, 0x42, 0, 1, 2, 0, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Bytes> answer = Ask(client, c.unit, c.request);
    ASSERT_TRUE(answer);
    // Byte 7 is the function code, and a value from 0x80 up marks an exception whose code follows
    // in byte 8.
    EXPECT_LT((*answer)[7], 0x80) << "exception " << int((*answer)[8]);
  }
  EXPECT_EQ(memory.inputImage[0], 0x01);
  EXPECT_EQ(memory.outputImage[0], 0xFF);
  EXPECT_EQ(memory.outputImage[1], 0x02);
  EXPECT_EQ(memory.inputImage[4], 0x80);
  EXPECT_EQ(memory.inputImage[5], 0x12);
  EXPECT_EQ(memory.inputImage[6], 0x34);
  EXPECT_EQ(static_cast<uint16_t>(memory.dataBlockList.Find(10)->words[3]), 0xABCD);
  EXPECT_EQ(memory.flagArea[3], 0x30);  // (0xF0 & 0x0F) | (0x30 & ~0x0F)
  EXPECT_EQ(memory.counterTable[2].value, 7);
}

TEST_F(ModbusServerTest, PipelinedFramesAreAnsweredInOrder) {
  RawClient client(server->Port());
  Bytes three;
  for (uint16_t t = 1; t <= 3; ++t) {
    const Bytes f = Frame(1, {0x03, 0, 0, 0, 1}, t);
    three.insert(three.end(), f.begin(), f.end());
  }
  // All three requests leave in one send, so the server has to split them by their length fields.
  client.Send(three);
  for (int t = 1; t <= 3; ++t) {
    const std::optional<Bytes> answer = client.Answer(*server);
    ASSERT_TRUE(answer);
    // The transaction numbers are below 256, so the low byte alone identifies each answer.
    EXPECT_EQ((*answer)[1], t);
  }
}

// Bytes that are no Modbus TCP close the connection; the server goes on.
TEST_F(ModbusServerTest, FramesThatAreNoModbusCloseTheirConnection) {
  // The length has to cover at least the unit and a function code, so 0 and 1 are too short, and
  // 0x012C = 300 is more than a Modbus TCP frame can hold. In the text row the letters fall on the
  // protocol field, which is then not 0.
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"protocol 1", {0, 1, 0, 1, 0, 6, 1, 3, 0, 0, 0, 1}},
      {"length 0", {0, 1, 0, 0, 0, 0, 1}},
      {"length 1, no function", {0, 1, 0, 0, 0, 1, 1}},
      {"length 300", {0, 1, 0, 0, 0x01, 0x2C, 1, 3}},
      {"text", {'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P'}},
  };
  // Connected before the bad clients and asked after each of them, so it shows that only the
  // offending connection is closed.
  RawClient good(server->Port());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawClient bad(server->Port());
    bad.Send(c.bytes);
    EXPECT_TRUE(bad.ClosedBy(*server));
    EXPECT_TRUE(Ask(good, 1, {0x03, 0, 0, 0, 1}));
  }
}

TEST_F(ModbusServerTest, AnUnfinishedFrameIsDroppedAfterItsTime) {
  ServerLimits limits;
  limits.partialFrameTimeout = 100ms;
  Begin(limits);
  RawClient truncated(server->Port());
  RawClient good(server->Port());
  // The length 6 announces 12 bytes in all, so the server has to wait for three more that never
  // come.
  truncated.Send({0, 1, 0, 0, 0, 6, 1, 3, 0});  // 9 of 12 bytes
  // A half-received frame on one connection must not hold up the answers on another.
  EXPECT_TRUE(Ask(good, 1, {0x03, 0, 0, 0, 1}));
  EXPECT_TRUE(truncated.ClosedBy(*server));
  EXPECT_TRUE(Ask(good, 1, {0x03, 0, 0, 0, 1}));
}

TEST_F(ModbusServerTest, FortyClientsAtOnce) {
  // Held by pointer, because a growing vector of RawClient would copy its elements and close their
  // descriptors when the old ones are destroyed.
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i < 40; ++i) clients.push_back(std::make_unique<RawClient>(server->Port()));
  // Every request is sent before the server gets its first turn, so all connections are waiting
  // together.
  for (auto& c : clients) c->Send(Frame(1, {0x01, 0, 0, 0, 8}));
  for (auto& c : clients) EXPECT_TRUE(c->Answer(*server));
  EXPECT_EQ(server->ClientCount(), 40);
}

TEST_F(ModbusServerTest, AFullServerRefusesNewcomersOrDropsTheSilentOnes) {
  ServerLimits limits;
  limits.maxClients = 2;
  limits.idleEviction = 300ms;
  Begin(limits);
  RawClient silent(server->Port());
  RawClient busy(server->Port());
  // This exchange also gives the server the turns it needs to accept both clients, which fills the
  // two places.
  EXPECT_TRUE(Ask(busy, 1, {0x03, 0, 0, 0, 1}));
  RawClient refused(server->Port());
  // Neither client has been quiet for 300 ms yet, so nobody can be dropped and the third one is
  // turned away.
  EXPECT_TRUE(refused.ClosedBy(*server));
  // Longer than idleEviction, so the silent client is now due to be dropped.
  std::this_thread::sleep_for(350ms);
  // A fresh request restarts the idle time of this client, which leaves the silent one as the only
  // candidate when the newcomer needs a place.
  EXPECT_TRUE(Ask(busy, 1, {0x03, 0, 0, 0, 1}));
  RawClient newcomer(server->Port());
  EXPECT_TRUE(silent.ClosedBy(*server));
  EXPECT_TRUE(Ask(newcomer, 1, {0x03, 0, 0, 0, 1}));
  EXPECT_TRUE(Ask(busy, 1, {0x03, 0, 0, 0, 1}));
}

// Clients that pipeline more than one poll may answer are served in shares:
// no poll answers more than its budget, every connection gets its turn, and
// every frame is answered once, in order.
TEST_F(ModbusServerTest, APipelinedBurstIsServedInSharesOfOnePoll) {
  ServerLimits limits;
  limits.requestsPerPoll = 50;
  Begin(limits);
  constexpr int kClients = 3, kFrames = 150;  // 1,800 bytes each: one read
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<RawClient>(server->Port()));
    Bytes burst;
    for (int t = 1; t <= kFrames; ++t) {
      const Bytes f = Frame(1, {0x03, 0, 0, 0, 1}, static_cast<uint16_t>(t));
      burst.insert(burst.end(), f.begin(), f.end());
    }
    clients.back()->Send(burst);
  }
  // Gives the bursts time to arrive, so the polls below find all frames waiting.
  std::this_thread::sleep_for(50ms);
  // This poll's result is not added to answered, so the exact total checked after the loop relies
  // on it only accepting.
  server->Poll();  // accepts the three
  int answered = 0;
  // At 50 requests a poll, the 450 frames need at least 9 polls; the bound of 100 ends the loop if
  // the server stops making progress.
  for (int i = 0; i < 100 && answered < kClients * kFrames; ++i) {
    const PollResult r = server->Poll();
    EXPECT_LE(r.requests, limits.requestsPerPoll);
    answered += r.requests;
    if (i == 0) {
      // One poll can answer at most 50 of the 450 frames, so frames already received must remain.
      EXPECT_TRUE(server->HasLeftovers());
    }
    if (i == kClients - 1) {
      // One poll's share for each so far.
      for (auto& c : clients) {
        uint8_t byte;
        // MSG_PEEK looks without taking the byte, so the answers are still complete when they are
        // read in order below. After three polls each of the three clients must have something.
        EXPECT_EQ(recv(c->Fd(), &byte, 1, MSG_PEEK | MSG_DONTWAIT), 1);
      }
    }
  }
  EXPECT_EQ(answered, kClients * kFrames);
  EXPECT_FALSE(server->HasLeftovers());
  for (auto& c : clients) {
    for (int t = 1; t <= kFrames; ++t) {
      const std::optional<Bytes> answer = c->Answer(*server);
      ASSERT_TRUE(answer) << t;
      // Up to 150 answers are checked one by one; a lost, repeated or swapped one breaks the
      // sequence at its number.
      ASSERT_EQ(((*answer)[0] << 8) | (*answer)[1], t);
    }
  }
}

// A client that sends and never reads fills its socket; the server drops it
// instead of waiting, and goes on serving the others.
TEST_F(ModbusServerTest, AFloodThatReadsNothingIsDropped) {
  RawClient good(server->Port());
  RawClient flood(server->Port());
  const int small = 4096;
  // A small receive buffer on the client makes the unread answers back up to the server sooner.
  setsockopt(flood.Fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  Bytes burst;
  for (int i = 0; i < 64; ++i) {
    // Each request of 12 bytes asks for the largest read, 125 registers, whose answer is 7 + 2 +
    // 250 = 259 bytes. A burst of 64 thus produces more than 16 KB of answers.
    const Bytes f = Frame(1, {0x03, 0, 0, 0, 125});
    burst.insert(burst.end(), f.begin(), f.end());
  }
  bool dropped = false;
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!dropped && std::chrono::steady_clock::now() < end) {
    // EAGAIN only means that the client's own send buffer is full for now. Another error means the
    // connection is gone.
    if (send(flood.Fd(), burst.data(), burst.size(), MSG_NOSIGNAL) < 0 && errno != EAGAIN)
      dropped = true;
    server->Poll();
    // Two clients were connected, so a count of 1 means one has been dropped; the request after
    // the loop shows that the good one is still there.
    if (server->ClientCount() == 1) dropped = true;
  }
  EXPECT_TRUE(dropped);
  EXPECT_TRUE(Ask(good, 1, {0x03, 0, 0, 0, 1}));
}

// Bound to 127.0.0.1, the server is not reachable on another address of this
// machine (127.0.0.2 is the loopback too).
TEST(ModbusServerStart, ListensOnlyOnItsAddress) {
  PlcMemory memory;
  Server server(memory);
  ASSERT_TRUE(server.Start("127.0.0.1", 0).ok);
  // A plain socket is used because RawClient connects only to 127.0.0.1.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(server.Port()));
  inet_pton(AF_INET, "127.0.0.2", &to.sin_addr);
  EXPECT_NE(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  EXPECT_EQ(errno, ECONNREFUSED);
  close(fd);
  // The counterpart on the same port: it shows that the refusal above came from the address and
  // not from a server that was not listening.
  RawClient here(server.Port());
  EXPECT_TRUE(here.Connected());
}

TEST(ModbusServerStart, RefusalsSayWhy) {
  PlcMemory memory;
  Server first(memory);
  ASSERT_TRUE(first.Start("127.0.0.1", 0).ok);
  Server second(memory);
  // The first server keeps the port while the second asks for it, so it must still be running
  // here.
  const StartResult inUse = second.Start("127.0.0.1", first.Port());
  EXPECT_FALSE(inUse.ok);
  EXPECT_EQ(inUse.error, StartError::InUse);
  EXPECT_NE(inUse.reason.find(std::to_string(first.Port())), std::string::npos) << inUse.reason;
  // An address has to be a complete IPv4 address in digits: a host name, three parts or an IPv6
  // address is refused as BadAddress.
  for (const char* address : {"localhost", "127.0.0", "::1", ""}) {
    const StartResult bad = second.Start(address, 0);
    EXPECT_FALSE(bad.ok) << address;
    EXPECT_EQ(bad.error, StartError::BadAddress);
    EXPECT_NE(bad.reason.find("address"), std::string::npos) << bad.reason;
  }
  // A port must fit in 16 bits, and 70000 is above 65535.
  EXPECT_EQ(second.Start("127.0.0.1", 70000).error, StartError::BadPort);
  // TEST-NET-1: routable nowhere, so none of this machine's addresses.
  EXPECT_EQ(second.Start("192.0.2.1", 0).error, StartError::NotHere);
  EXPECT_FALSE(second.Running());
  first.Stop();
  // After Stop there is no descriptor to wait on, and Poll may still be called and reports no
  // requests.
  EXPECT_EQ(first.WaitHandle(), -1);
  EXPECT_EQ(first.Poll().requests, 0);
}

}  // namespace
}  // namespace orvex::modbus
