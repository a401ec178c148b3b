// The link against orvex-plc, both as real processes on a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "blocks/block_file.h"
#include "link/as511_link.h"
#include "link/serial_link.h"
#include "link/serial_link_status.h"
#include "platform/file_service.h"
#include "plc_process.h"

namespace orvex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The text a user is shown for the link's last failure.
std::string Why(const ControllerLink& link) { return LinkErrorText(link.LastError()); }

// The fixture gives each test a directory of its own for block files and points a link at a
// controller process the test starts itself. TearDown removes the directory with whatever was
// written to it, so no test may count on files left by another.
class LinkPlcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps simultaneous runs of the test program apart, and the test name keeps
    // tests within one run apart.
    dir_ = fs::temp_directory_path() / ("orvex-link-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Only the first slot gets a device. Operations below address it as 1, and the "no device" case
  // relies on the slot for 2 staying unset.
  LinkPorts Ports(const test::PlcProcess& plc) {
    LinkPorts ports;
    ports.devices[0] = plc.Device();
    return ports;
  }
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    // Binary mode keeps the line endings exactly as given, and the unnamed stream closes at the
    // end of the statement, so the file is complete before its path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  static std::string Example(const char* name) { return std::string(ORVEX_SOURCE_DIR) + "/examples/" + name; }

  fs::path dir_;
};

// A file service whose writes fail as a full disk fails them.
class FailingWrites : public FileService {
 public:
  int writes = 0;

 protected:
  // Only the write step is replaced, so reads through the same service still work and the tests
  // can check what is left on disk.
  bool WriteTemporary(const std::filesystem::path&, std::string_view, int& error) override {
    ++writes;
    error = ENOSPC;
    return false;
  }
};

double Poll(ControllerLink& link, const char* name, double wanted) {
  StatusRequestTable table;
  table[0].name = name;
  EXPECT_TRUE(link.StatusStart(table, 1)) << Why(link);
  const auto deadline = LinkClock::now() + 2s;
  while (LinkClock::now() < deadline) {
    EXPECT_TRUE(link.StatusRead(table)) << Why(link);
    if (table[0].value == wanted) break;
    std::this_thread::sleep_for(20ms);
  }
  link.StatusStop(table);
  return table[0].value;
}

TEST_F(LinkPlcTest, EveryOperation) {
  test::PlcProcess plc;
  ASSERT_FALSE(plc.Device().empty());
  As511Link link(Ports(plc));
  const std::string motor = Example("motor/MOTOR.O01");
  const std::string db = Write("MOTOR.D02", "0: KH = 0005\r\n1: KF = -2\r\n2: KH = 0000\r\n");
  ASSERT_TRUE(link.SendBlock(1, motor, "O01")) << Why(link);
  ASSERT_TRUE(link.SendBlock(1, Example("llamadas/LLAMADAS.F01"), "F01")) << Why(link);
  ASSERT_TRUE(link.SendBlock(1, db, "D02")) << Why(link);
  std::string text;
  ASSERT_TRUE(link.ReadDirectory(1, text, 255)) << Why(link);
  EXPECT_EQ(text, " O  1 F  1 D  2");

  // RUN: the motor follows the start input and holds itself.
  ASSERT_TRUE(link.RunStop(1, kModeRun)) << Why(link);
  EXPECT_EQ(Poll(link, "A  001.0", 0), 0);
  ASSERT_TRUE(link.Force({"E  000.0", 1}, 1)) << Why(link);
  EXPECT_EQ(Poll(link, "A  001.0", 1), 1);
  ASSERT_TRUE(link.Force({"EB 000", 0}, 1)) << Why(link);
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(Poll(link, "A  001.0", 1), 1);
  ASSERT_TRUE(link.Force({"EB 000", 2}, 1)) << Why(link);
  EXPECT_EQ(Poll(link, "A  001.0", 0), 0);
  // Data words by their block, words signed; an entry that names nothing stays.
  StatusRequestTable table;
  table[0].name = "DW 001.002";
  table[1].name = "MB 007";
  table[2].name = "nada";
  table[2].value = 42;
  ASSERT_TRUE(link.Force({"MB 007", 200}, 1)) << Why(link);
  ASSERT_TRUE(link.StatusStart(table, 1)) << Why(link);
  ASSERT_TRUE(link.StatusRead(table)) << Why(link);
  EXPECT_EQ(table[0].value, -2);
  EXPECT_EQ(table[1].value, 200);
  EXPECT_EQ(table[2].value, 42);
  link.StatusStop(table);
  EXPECT_FALSE(link.EraseAll(1));
  EXPECT_EQ(Why(link), "El autómata rechaza la orden en RUN");
  link.Abort(0);

  // Blocks come back as the statements and data words they were sent as.
  const std::string back = (dir_ / "BACK.O01").string();
  ASSERT_TRUE(link.ReceiveBlock(1, back, "O01")) << Why(link);
  EXPECT_EQ(test::Statements(*FileService::Current().Read(back)),
            test::Statements(*FileService::Current().Read(motor)));
  ASSERT_TRUE(link.ReceiveBlock(1, (dir_ / "BACK.D02").string(), "D02")) << Why(link);
  EXPECT_EQ(*FileService::Current().Read(dir_ / "BACK.D02"), "   0:  KH = 0005\r\n   1:  KH = FFFE\r\n   2:  KH = 0000\r\n");

  ASSERT_TRUE(link.RunStop(1, kModeStop)) << Why(link);
  ASSERT_TRUE(link.SendBlock(1, motor, "O01")) << Why(link);  // replaces the old copy
  ASSERT_TRUE(link.Compress(1)) << Why(link);
  ASSERT_TRUE(link.DeleteBlock(1, "F01")) << Why(link);
  EXPECT_FALSE(link.DeleteBlock(1, "F01"));
  EXPECT_EQ(Why(link), "El módulo no existe en el autómata");
  link.Abort(0);
  ASSERT_TRUE(link.ReadDirectory(1, text, 255)) << Why(link);
  EXPECT_EQ(text, " O  1 D  2");
  ASSERT_TRUE(link.EraseAll(1)) << Why(link);
  ASSERT_TRUE(link.ReadDirectory(1, text, 255)) << Why(link);
  EXPECT_EQ(text, "");
  EXPECT_EQ(plc.Stop(), 0);
  EXPECT_FALSE(fs::exists(plc.Device()));
}

TEST_F(LinkPlcTest, RefusalsBeforeTheLineIsUsed) {
  test::PlcProcess plc;
  FailingWrites files;
  ScopedFileService scoped(files);
  As511Link link(Ports(plc));
  struct Case {
    const char* name;
    std::function<bool()> operation;
    const char* error;
  };
  const std::string bad = Write("BAD.P01", "U E 0.0\nXYZ 3\n");
  for (const Case& c : {
           Case{"unknown statement", [&] { return link.SendBlock(1, bad, "P01"); }, "Línea 2: instrucción desconocida"},
           Case{"missing file", [&] { return link.SendBlock(1, (dir_ / "NO.P01").string(), "P01"); },
                nullptr},
           Case{"bad designation", [&] { return link.DeleteBlock(1, "X01"); }, "Módulo erróneo: X01"},
           Case{"missing block", [&] { return link.ReceiveBlock(1, (dir_ / "X.P09").string(), "P09"); },
                "El módulo no existe en el autómata"},
           Case{"timer forcing", [&] { return link.Force({"T  001", 5}, 1); }, "No se puede forzar un temporizador"},
           Case{"bad operand", [&] { return link.Force({"Q  001", 5}, 1); }, "Operando erróneo: Q  001"},
           Case{"no device", [&] { return link.RunStop(2, kModeRun); }, nullptr},
       }) {
    EXPECT_FALSE(c.operation()) << c.name;
    EXPECT_FALSE(Why(link).empty()) << c.name;
    if (c.error) {
      EXPECT_EQ(Why(link), c.error) << c.name;
    }
    link.Abort(0);
  }
  // A block that cannot be written to its file is reported, not lost silently.
  ASSERT_TRUE(link.SendBlock(1, Example("motor/MOTOR.O01"), "O01")) << Why(link);
  const std::string out = (dir_ / "OUT.O01").string();
  Write("OUT.O01", "old");
  EXPECT_FALSE(link.ReceiveBlock(1, out, "O01"));
  EXPECT_EQ(files.writes, 1);
  EXPECT_TRUE(Why(link).starts_with("No se puede escribir " + out + ": ")) << Why(link);
  EXPECT_EQ(*FileService::Current().Read(out), "old");
}

// Every fault the virtual controller injects ends the operation with a clear
// message within 2 s, and after an abort the link works again.
TEST_F(LinkPlcTest, InjectedFaultsFailInTimeAndTheLinkRecovers) {
  struct Case {
    std::vector<std::string> options;
    const char* error;
    std::chrono::milliseconds pause;  // until the controller talks again
  };
  for (const Case& c : {Case{{"--fast", "--drop-every", "200"}, "El autómata no responde", 0ms},
                        Case{{"--fast", "--nak-every", "7"}, "El autómata rechaza la petición", 0ms},
                        Case{{"--fast", "--stall-after", "300"}, "El autómata no responde", 2000ms}}) {
    test::PlcProcess plc(c.options);
    As511Link link(Ports(plc));
    std::string text;
    const auto start = LinkClock::now();
    EXPECT_FALSE(link.ReadDirectory(1, text, 255)) << c.options[1];
    EXPECT_LT(LinkClock::now() - start, 2s) << c.options[1];
    EXPECT_EQ(Why(link), c.error) << c.options[1];
    link.Abort(0);
    std::this_thread::sleep_for(c.pause);
    EXPECT_TRUE(link.RunStop(1, kModeStop)) << c.options[1] << ": " << Why(link);
  }
}

// The motores example: an FB with parameters called for two motors goes to
// the controller, runs there, and comes back with its parameter lines.
TEST_F(LinkPlcTest, FunctionBlocksWithParametersRunInTheController) {
  test::PlcProcess plc;
  As511Link link(Ports(plc));
  ASSERT_TRUE(link.SendBlock(1, Example("motores/MOTORES.F01"), "F01")) << Why(link);
  ASSERT_TRUE(link.SendBlock(1, Example("motores/MOTORES.O01"), "O01")) << Why(link);
  ASSERT_TRUE(link.RunStop(1, kModeRun)) << Why(link);
  ASSERT_TRUE(link.Force({"E  000.2", 1}, 1)) << Why(link);
  EXPECT_EQ(Poll(link, "A  001.2", 1), 1);  // the second motor runs
  EXPECT_EQ(Poll(link, "A  001.0", 0), 0);

  const std::string back = (dir_ / "BACK.O01").string();
  ASSERT_TRUE(link.ReceiveBlock(1, back, "O01")) << Why(link);
  const std::string text = *FileService::Current().Read(back);
  for (const char* part : {"MOTOR", "EIN", "E", "0.2", "VERZ", "KT", "50.1"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
  EXPECT_EQ(text.find(";MC5"), std::string::npos) << text;
  // What comes back goes out again, once the FB it calls is back beside it.
  EXPECT_FALSE(link.SendBlock(1, back, "O01"));
  EXPECT_EQ(Why(link), "Línea 1: falta FB 1, que da el orden de sus parámetros");
  const std::string fbBack = (dir_ / "BACK.F01").string();
  ASSERT_TRUE(link.ReceiveBlock(1, fbBack, "F01")) << Why(link);
  EXPECT_NE(FileService::Current().Read(fbBack)->find("BEZ"), std::string::npos);
  ASSERT_TRUE(link.SendBlock(1, fbBack, "F01")) << Why(link);
  ASSERT_TRUE(link.SendBlock(1, back, "O01")) << Why(link);
  ASSERT_TRUE(link.Force({"E  000.0", 1}, 1)) << Why(link);
  EXPECT_EQ(Poll(link, "A  001.0", 1), 1);  // and runs as before
}

// A program that broke off in the middle of an exchange leaves the controller's
// answer in the terminal's input: the next program must not read it as its own.
TEST_F(LinkPlcTest, StaleInputOfABrokenExchangeIsDropped) {
  test::PlcProcess plc;
  {
    LinkError error;
    std::unique_ptr<FdChannel> first = OpenSerialDevice(plc.Device(), error);
    ASSERT_TRUE(first) << LinkErrorText(error);
    const uint8_t request[] = {as511::kStx, as511::kSystemParameters};
    ASSERT_TRUE(first->Write(request));
    std::this_thread::sleep_for(100ms);  // the controller answers 10 06 and opens its turn with 02
  }
  std::this_thread::sleep_for(500ms);  // and gives the exchange up
  As511Link link(Ports(plc));
  EXPECT_TRUE(link.RunStop(1, kModeStop)) << Why(link);
}

// A device that streams a frame without end: the frame fails within 2 s,
// however steadily its bytes come.
TEST(As511Frame, AFrameWithoutEndFailsInTime) {
  class Streaming : public ByteChannel {
   public:
    bool Write(std::span<const uint8_t>) override { return true; }
    int Read(LinkClock::time_point deadline) override {
      // The request accepted, then the data turn opened and never closed.
      static constexpr uint8_t kPrefix[] = {0x10, 0x06, 0x02, 0x16, 0x10, 0x03, 0x10, 0x06, 0x02};
      if (next_ < sizeof kPrefix) return kPrefix[next_++];
      if (LinkClock::now() - start_ > 4s) return kReadTimeout;  // gives up after a while
      std::this_thread::sleep_until(std::min(deadline, LinkClock::now() + 1ms));
      return LinkClock::now() >= deadline ? kReadTimeout : 0x00;
    }
    void Discard() override {}

   private:
    size_t next_ = 0;
    LinkClock::time_point start_ = LinkClock::now();
  } streaming;
  As511Client client(streaming);
  PlcAddresses addresses;
  const auto start = LinkClock::now();
  EXPECT_FALSE(client.SystemParameters(addresses));
  EXPECT_LT(LinkClock::now() - start, 2s);
  EXPECT_EQ(LinkErrorText(client.Error()), "El autómata envía una trama sin fin");
}

TEST_F(LinkPlcTest, SerialLinkNeverHoldsTheCaller) {
  test::PlcProcess plc(std::vector<std::string>{});  // with line timing
  auto shared = std::make_shared<SerialLink>(Ports(plc));
  SerialLink& link = *shared;
  std::future<bool> sent = link.Begin([&](ControllerLink& l) {
    return l.SendBlock(1, Example("motor/MOTOR.O01"), "O01") && l.RunStop(1, kModeRun);
  });
  EXPECT_EQ(sent.wait_for(0ms), std::future_status::timeout);
  ASSERT_TRUE(sent.get()) << Why(link);

  // The status window's side: no call waits on the line, forcing included.
  SerialLinkStatus status(shared);
  StatusRequestTable table;
  table[0].name = "A  001.0";
  table[1].name = "E  000.0";
  auto start = LinkClock::now();
  ASSERT_TRUE(status.StatusStart(table, 1));
  bool forced = false;
  for (int i = 0; i < 20 && table[0].value == 0; ++i) {
    const auto before = LinkClock::now();
    ASSERT_TRUE(status.StatusRead(table)) << Why(link);
    if (!forced) forced = status.Force({"E  000.0", 1}, 1);
    EXPECT_LT(LinkClock::now() - before, 50ms);
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(table[0].value, 1);  // the motor runs
  EXPECT_LT(LinkClock::now() - start, 1500ms);
  EXPECT_GE(link.StatusExchanges(), 1u);
  // The controller goes away: reads fail within 2 s, and none of them waits.
  plc.Stop();
  start = LinkClock::now();
  bool failed = false;
  while (!failed && LinkClock::now() - start < 3s) {
    const auto before = LinkClock::now();
    failed = !link.StatusRead(table);
    EXPECT_LT(LinkClock::now() - before, 50ms);
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(failed);
  EXPECT_LT(LinkClock::now() - start, 2500ms);
  const auto before = LinkClock::now();
  link.Abort(0);
  EXPECT_LT(LinkClock::now() - before, 50ms);
}

}  // namespace
}  // namespace orvex
