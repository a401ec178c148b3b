// Command 217 in the main window: its caption and check mark per server kind,
// the values pushed on every tick, a client's poke, the stop at closing.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <functional>

#include "gui_test_class.h"
#include "exchange/common/real6.h"
#include "exchange/msg/quillon.h"
#include "ui/shell/server_commands.h"
#include "ui/status/status_config_dialog.h"
#include "ui/gui_fixture.h"

namespace orvex::test {

namespace {

// A client window of libquillon in this process: what it was told.
struct Client {
  static int64_t Proc(void* context, OrvexWindow, uint32_t message, int64_t wparam, int64_t) {
    static_cast<Client*>(context)->messages.push_back({message, wparam});
    return 0;
  }
  Client() : window(qln_create_window(Proc, this)) {}
  ~Client() { qln_destroy_window(window); }
  double value(int slot) const {
    Real6 v{};
    GETVALUEITEMMME(static_cast<int16_t>(slot), &v);
    return Real6ToDouble(v);
  }
  struct Message {
    uint32_t number;
    int64_t wparam;
  };
  std::vector<Message> messages;
  OrvexWindow window;
};

const char* const kMmeSettings = "[Varios]\r\nServidor=2\r\n";

long ResidentKilobytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

// A DDE client on a connection of its own that keeps a few requests in flight
// and times each one from its call to its answer.
struct DdeFlood {
  explicit DdeFlood(const QDBusConnection& connection) : bus(connection) {}
  QDBusConnection bus;
  std::function<QDBusMessage(int)> request;  // the i-th call
  int total = 0;
  int sent = 0;
  int answered = 0;
  QStringList errors;  // error name of each answer, empty for a reply
  qint64 worstNs = 0;
  qint64 sumNs = 0;
  QElapsedTimer clock;

  void Start(int inFlight) {
    clock.start();
    for (int i = 0; i < inFlight; ++i) SendNext();
  }
  void SendNext() {
    if (sent >= total) return;
    const qint64 begun = clock.nsecsElapsed();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(request(sent++), 30000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [this, watcher, begun](QDBusPendingCallWatcher*) {
                       const qint64 took = clock.nsecsElapsed() - begun;
                       worstNs = std::max(worstNs, took);
                       sumNs += took;
                       ++answered;
                       errors << (watcher->isError() ? watcher->error().name() : QString());
                       watcher->deleteLater();
                       SendNext();
                     });
  }
};

QDBusMessage DdeRequest(const QString& item, uint format) {
  QDBusMessage m = QDBusMessage::createMethodCall(
      QStringLiteral("org.orvex.Orvex"), QStringLiteral("/org/orvex/Dde"),
      QStringLiteral("org.orvex.Dde1"), QStringLiteral("Request"));
  m << QStringLiteral("VOV-IR") << item << format;
  return m;
}

}  // namespace

class ServerTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void captionFollowsTheKind() {
    const char* const captions[] = {"Servidor DDE", "Servidor MME", "Servidor NDDE"};
    for (int kind = 1; kind <= 3; ++kind) {
      const QByteArray settings = "[Varios]\r\nServidor=" + QByteArray::number(kind) + "\r\n";
      Gui gui(settings.constData());
      gui.start();
      QCOMPARE(gui.action(cmd::kServer)->text(), QString::fromUtf8(captions[kind - 1]));
      QVERIFY(gui.action(cmd::kServer)->isEnabled());
      QVERIFY(!gui.action(cmd::kServer)->isChecked());
    }
  }

  void networkDdeIsNeverStarted() {
    Gui gui("[Varios]\r\nServidor=3\r\n");
    gui.start();
    gui.services.boxes.clear();
    gui.action(cmd::kServer)->trigger();
    QCOMPARE(gui.services.boxes.size(), size_t{1});
    QCOMPARE(gui.services.boxes[0].caption, QStringLiteral("Lumet"));
    QCOMPARE(gui.services.boxes[0].text,
             QStringLiteral("Network DDE 16 bits no puede ejecutarse en Windows NT"));
    QCOMPARE(gui.services.boxes[0].style, mb::kIconStop);
    QVERIFY(!gui.action(cmd::kServer)->isChecked());
    QVERIFY(!gui.window->serverCommands()->publishing());
  }

  // The message library in this process: the client's names reach the program
  // inside the client's call, every tick pushes (the simulation on or not), a
  // poke writes the input, and closing the window stops the server.
  void messageServerPublishesAndTakesPokes() {
    Gui gui(kMmeSettings);
    gui.start();
    gui.services.boxes.clear();
    gui.action(cmd::kServer)->trigger();
    QVERIFY(gui.action(cmd::kServer)->isChecked());
    QVERIFY(gui.window->serverCommands()->publishing());

    Client client;
    QVERIFY(client.window != 0);
    INITCLIENTMME(client.window, 0, 0, 0, 0, 0, 0);
    QVERIFY(ADDNAMEITEMMME("A  001.0"));
    QVERIFY(ADDNAMEITEMMME("e  000.0"));  // upper-cased by the program
    const PublishedItems& items = gui.window->serverCommands()->publisher().items();
    QCOMPARE(QString::fromStdString(items[0].name), QStringLiteral("A  001.0"));
    QCOMPARE(QString::fromStdString(items[1].name), QStringLiteral("E  000.0"));

    gui.tick();  // the simulation is off: the values are pushed all the same
    QCOMPARE(client.messages.size(), size_t{2});
    QCOMPARE(client.value(1), 0.0);

    gui.switchOn();
    QVERIFY(!POKECLIENTMME("E  000.0", 1));  // the stored name is compared as given
    QVERIFY(POKECLIENTMME("e  000.0", 1));   // the motor's start input
    QCOMPARE(gui.memory().inputImage[0] & 1, 1);
    gui.tick(2);
    QCOMPARE(client.value(1), 1.0);
    QCOMPARE(client.value(2), 1.0);

    client.messages.clear();
    QVERIFY(gui.window->close());
    QVERIFY(!gui.window->serverCommands()->publishing());
    QCOMPARE(client.messages.size(), size_t{1});
    QCOMPARE(client.messages[0].number, uint32_t{WM_ITEMCLOSE});
    DONECLIENTMME();
    QVERIFY(gui.services.boxes.empty());
  }

  // The status configuration changes the kind while the message server runs:
  // the server keeps running, the pushes go to the DDE library's empty table
  // from then on, and the next stop goes there too (the message library's
  // client is not told).
  void aKindChangedWhileRunningTakesTheNextCalls() {
    Gui gui(kMmeSettings);
    gui.start();
    gui.action(cmd::kServer)->trigger();
    QVERIFY(gui.action(cmd::kServer)->isChecked());
    Client client;
    INITCLIENTMME(client.window, 0, 0, 0, 0, 0, 0);
    QVERIFY(ADDNAMEITEMMME("M  000.0"));
    gui.tick();
    QCOMPARE(client.messages.size(), size_t{1});

    gui.services.dialogScripts.push_back([](QDialog& d) {
      static_cast<StatusConfigDialog&>(d).selector(StatusConfigDialog::Server)->setValue(1);
      return int(QDialog::Accepted);
    });
    gui.window->onCommand(cmd::kStatusPort);
    QCOMPARE(gui.action(cmd::kServer)->text(), QStringLiteral("Servidor DDE"));
    QCOMPARE(gui.window->serverCommands()->publisher().serverKind(), uint8_t{kServerDde});
    QVERIFY(gui.action(cmd::kServer)->isChecked());

    gui.memory().flagArea[0] = 1;
    gui.tick();
    QCOMPARE(client.messages.size(), size_t{1});  // nothing pushed to the old library
    gui.action(cmd::kServer)->trigger();
    QVERIFY(!gui.action(cmd::kServer)->isChecked());
    QCOMPARE(client.messages.size(), size_t{1});  // no WM_ITEMCLOSE from the old library
    DONECLIENTMME();
    DONESERVERMME();
  }

  // Bad requests from outside while their box is open (the user has not
  // clicked it): each caller has its error at once, the box of a kind is shown
  // once and never inside another, and the program goes on answering. 50 items
  // fill the table, then 3,000 requests alternate a format other than text and
  // a new item.
  void aFloodOfBadRequestsIsAnsweredAtOnce() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) QSKIP("no session bus");
    Gui gui("[Varios]\r\nServidor=1\r\n");
    gui.start();
    gui.action(cmd::kServer)->trigger();
    QVERIFY(gui.action(cmd::kServer)->isChecked());
    QTRY_VERIFY(bus.interface()->isServiceRegistered(QStringLiteral("org.orvex.Orvex")));

    constexpr int kFill = 50, kBad = 3000;
    DdeFlood flood(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                 QStringLiteral("dde-flood-client")));
    flood.request = [](int i) {
      if (i < kFill) return DdeRequest(QStringLiteral("MB%1").arg(i), 1);
      if (i % 2) return DdeRequest(QStringLiteral("MB0"), 7);
      return DdeRequest(QStringLiteral("X%1").arg(i), 1);
    };
    flood.total = kFill + kBad;
    QVERIFY(flood.bus.isConnected());
    // A user who leaves the box open while the flood lasts: the box's own event
    // loop runs meanwhile, as a modal box's does.
    gui.services.boxes.clear();
    gui.services.whileShown = [&] {
      QElapsedTimer open;
      open.start();
      while (flood.answered < flood.total && open.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    const long rssBefore = ResidentKilobytes();
    flood.Start(8);
    QTRY_VERIFY_WITH_TIMEOUT(flood.answered == flood.total, 60000);
    const long rssAfter = ResidentKilobytes();
    gui.services.whileShown = nullptr;
    QTRY_COMPARE(gui.services.boxes.size(), size_t{2});

    qInfo("%d requests: longest answer %.1f ms, mean %.3f ms; resident %ld -> %ld kB",
          flood.total, flood.worstNs / 1e6, flood.sumNs / 1e6 / flood.total, rssBefore,
          rssAfter);
    // 100 ms is what a caller may wait; the bound leaves room for a loaded machine.
    QVERIFY2(flood.worstNs < 500'000'000, qPrintable(QString::number(flood.worstNs / 1e6)));
    QVERIFY(rssAfter - rssBefore < 50 * 1024);
    QCOMPARE(flood.errors.mid(0, kFill).join(QString()), QString());
    QCOMPARE(flood.errors.count(QStringLiteral("org.orvex.Dde1.Error.NotText")), kBad / 2);
    QCOMPARE(flood.errors.count(QStringLiteral("org.orvex.Dde1.Error.NotProcessed")), kBad / 2);
    QStringList texts{gui.services.boxes[0].text, gui.services.boxes[1].text};
    texts.sort();
    QCOMPARE(texts, (QStringList{QStringLiteral("Item error."), QStringLiteral("Not CF_TEXT.")}));
    QCOMPARE(gui.services.boxes[0].caption, QStringLiteral("DDE Server"));

    // Still answering, and a new bad request once the boxes are closed shows
    // its box again.
    QDBusMessage answer = flood.bus.call(DdeRequest(QStringLiteral("MB0"), 1), QDBus::BlockWithGui, 5000);
    QCOMPARE(answer.type(), QDBusMessage::ReplyMessage);
    flood.bus.call(DdeRequest(QStringLiteral("MB0"), 7), QDBus::BlockWithGui, 5000);
    QTRY_COMPARE(gui.services.boxes.size(), size_t{3});
    QCOMPARE(gui.services.boxes[2].text, QStringLiteral("Not CF_TEXT."));
    gui.action(cmd::kServer)->trigger();
    QDBusConnection::disconnectFromBus(QStringLiteral("dde-flood-client"));
  }

  // The DDE library: the bus name appears while the server runs.
  void ddeServerRegistersOnTheSessionBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) QSKIP("no session bus");
    Gui gui("[Varios]\r\nServidor=1\r\n");
    gui.start();
    gui.action(cmd::kServer)->trigger();
    QVERIFY(gui.action(cmd::kServer)->isChecked());
    QTRY_VERIFY(bus.interface()->isServiceRegistered(QStringLiteral("org.orvex.Orvex")));
    gui.action(cmd::kServer)->trigger();
    QVERIFY(!gui.action(cmd::kServer)->isChecked());
    QVERIFY(!gui.window->serverCommands()->publishing());
    QTRY_VERIFY(!bus.interface()->isServiceRegistered(QStringLiteral("org.orvex.Orvex")));
  }
};

ORVEX_GUI_TEST(ServerTest);

}  // namespace orvex::test

#include "server_test.moc"
