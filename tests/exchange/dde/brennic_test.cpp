// libbrennic's own answers on a private session bus: the boxes of a failed
// start and of a bus that refuses a message. The library's boxes and its quit
// request go to this test's host hooks; a client is a second connection of the
// test, served by the event loop while the test waits for its answer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <string>
#include <vector>

#include "exchange/dde/brennic.h"
#include "exchange/dde/dde_bus.h"

namespace orvex::dde {
namespace {

struct Recorded {
  std::vector<std::string> boxes;  // "caption|text|style"
  int quits = 0;
};

int RecordBox(void* context, OrvexWindow, const char* text, const char* caption, unsigned style) {
  static_cast<Recorded*>(context)->boxes.push_back(std::string(caption) + "|" + text + "|" +
                                                   std::to_string(style));
  return 1;
}
int64_t Deliver(void*, OrvexWindow, uint32_t, int64_t, int64_t) { return 0; }
void RecordQuit(void* context) { ++static_cast<Recorded*>(context)->quits; }

bool NameOnBus() {
  return QDBusConnection::sessionBus().interface()->isServiceRegistered(kBusName);
}

// Runs the event loop until done() or the time is up.
template <typename F>
bool Within(int milliseconds, F done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < milliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

class Brennic : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    const BrennicHost host{&recorded, RecordBox, Deliver, RecordQuit};
    brennic_set_host(&host);
  }
  void TearDown() override {
    brennic_inject_fault(BRENNIC_FAULT_NONE);
    DONESERVERDDE();
    Within(2000, [] { return !NameOnBus(); });
    brennic_set_host(nullptr);
  }
  // A request from a client connection; the answer's text, or the error's
  // name, or "" when none came within the time.
  static QString Request(const QString& item, int milliseconds = 2000) {
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                           QStringLiteral("brennic-test-client"));
    QDBusMessage m = QDBusMessage::createMethodCall(kBusName, kObjectPath, kInterface,
                                                    QStringLiteral("Request"));
    m << QString(kTopic) << item << 1u;
    QDBusPendingCallWatcher watcher(client.asyncCall(m, milliseconds));
    Within(milliseconds + 1000, [&] { return watcher.isFinished(); });
    if (!watcher.isFinished()) return {};
    if (watcher.isError()) {
      const QString name = watcher.error().name();
      return name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ? QString() : name;
    }
    return watcher.reply().arguments().value(0).toString();
  }
  Recorded recorded;
};

// Each failed start: its box with the stop icon over the server window, the
// quit request, false, and nothing left on the bus.
TEST_F(Brennic, AFailedStartShowsItsBoxAndAsksToQuit) {
  const struct {
    int fault;
    const char* box;
  } rows[] = {{BRENNIC_FAULT_CALLBACK, "DDE Server|Setup of CALLBACK failed|16"},
              {BRENNIC_FAULT_BUS, "DDE Server|Initialization failed.|16"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.box);
    recorded = {};
    brennic_inject_fault(row.fault);
    EXPECT_FALSE(INITSERVERDDE(7));
    EXPECT_EQ(recorded.boxes, std::vector<std::string>{row.box});
    EXPECT_EQ(recorded.quits, 1);
    EXPECT_FALSE(Within(200, NameOnBus));
    EXPECT_EQ(ITEMSCOUNTDDE(), 0);
  }
  // The fault was used up: the next start works.
  recorded = {};
  EXPECT_TRUE(INITSERVERDDE(7));
  EXPECT_TRUE(Within(2000, NameOnBus));
  EXPECT_TRUE(recorded.boxes.empty());
  EXPECT_EQ(recorded.quits, 0);
}

// The bus refuses an answer, as it does once the connection is gone: that
// caller is left without one, the box comes once, and the library goes on
// answering.
TEST_F(Brennic, ARefusedMessageIsACriticalErrorOnce) {
  ASSERT_TRUE(INITSERVERDDE(7));
  ASSERT_TRUE(Within(2000, NameOnBus));
  EXPECT_EQ(Request(QStringLiteral("E0.0")), QStringLiteral("1E-9"));
  brennic_inject_fault(BRENNIC_FAULT_SEND);
  EXPECT_EQ(Request(QStringLiteral("E0.0"), 300), QString());
  EXPECT_EQ(recorded.boxes, std::vector<std::string>{"DDE Server|Critical error.|64"});
  EXPECT_EQ(Request(QStringLiteral("E0.0")), QStringLiteral("1E-9"));
  brennic_inject_fault(BRENNIC_FAULT_SEND);
  EXPECT_EQ(Request(QStringLiteral("E0.0"), 300), QString());
  EXPECT_EQ(recorded.boxes.size(), size_t{1});
  EXPECT_EQ(recorded.quits, 0);
}

}  // namespace
}  // namespace orvex::dde

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
