// Command 217 in the main window: its caption and check mark per server kind,
// the values pushed on every tick, a client's poke, the stop at closing.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QScrollBar>

#include "gui_test_class.h"
#include "exchange/common/real6.h"
#include "exchange/msg/quillon.h"
#include "shell/ui/server_commands.h"
#include "status/ui/status_config_dialog.h"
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
    QVERIFY(!gui.simulation().ServerActive());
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
    QVERIFY(gui.simulation().ServerActive());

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
    QVERIFY(!gui.simulation().ServerActive());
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
    QVERIFY(!gui.simulation().ServerActive());
    QTRY_VERIFY(!bus.interface()->isServiceRegistered(QStringLiteral("org.orvex.Orvex")));
  }
};

ORVEX_GUI_TEST(ServerTest);

}  // namespace orvex::test

#include "server_test.moc"
