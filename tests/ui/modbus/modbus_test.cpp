// The Modbus TCP server in the desktop program: the check item of the
// Configuración menu, its settings, and real clients (mbpoll, Debian's pymodbus)
// served by the event loop while the two 50 ms timers run the examples.
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "gui_fixture.h"
#include "gui_test_class.h"
#include "ui/platform/commands.h"

namespace orvex::test {
namespace {

// Addresses of the map (README.md, "Modbus TCP").
constexpr int kInputBits = 10000;
constexpr int kMotorCoil = 1 * 8 + 0;  // A 1.0

// A socket listening on the loopback on a port of the system's choice.
struct Listener {
  Listener() {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof where;
    if (bind(fd, reinterpret_cast<sockaddr*>(&where), length) == 0 && listen(fd, 1) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length) == 0)
      port = ntohs(where.sin_port);
  }
  ~Listener() { close(fd); }
  int fd = -1;
  int port = 0;
};

// A port that was free a moment ago, for the settings file.
int FreePort() { return Listener().port; }

QByteArray SettingsWithServer(int port, bool active) {
  return QByteArray(kRoomySettings) + "[Modbus]\r\nActivo=" + (active ? "1" : "0") +
         "\r\nDireccion=127.0.0.1\r\nPuerto=" + QByteArray::number(port) + "\r\n";
}

struct ClientRun {
  int exitCode = -1;
  QString output;
};

// Runs a client to its end while the event loop goes on serving it.
ClientRun RunClient(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForStarted(5000)) return {-1, program + QStringLiteral(" did not start")};
  QDeadlineTimer deadline(20000);
  while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) QTest::qWait(5);
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished();
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAll())};
}

ClientRun Mbpoll(int port, const QStringList& arguments) {
  return RunClient(QStringLiteral("mbpoll"),
                   QStringList{QStringLiteral("-m"), QStringLiteral("tcp"), QStringLiteral("-a"),
                               QStringLiteral("1"), QStringLiteral("-p"), QString::number(port),
                               QStringLiteral("-0"), QStringLiteral("-1")} +
                       arguments);
}

bool HaveClients() {
  return QFileInfo::exists(QStringLiteral("/usr/bin/mbpoll")) &&
         RunClient(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"), QStringLiteral("import pymodbus")})
                 .exitCode == 0;
}

// The clients come with the set-up's packages: without them a test is skipped,
// and fails in CI, where the set-up has run.
#define REQUIRE_CLIENTS()                                                                \
  do {                                                                                   \
    if (!HaveClients()) {                                                                \
      if (qEnvironmentVariableIsSet("CI")) QFAIL("mbpoll or pymodbus is missing in CI"); \
      QSKIP("mbpoll or Debian's python3-pymodbus is not installed");                     \
    }                                                                                    \
  } while (false)

// Waits with the event loop running until condition holds; its last answer.
template <typename Condition>
bool Until(Condition condition, int milliseconds = 3000) {
  QDeadlineTimer deadline(milliseconds);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(10);
  }
  return true;
}

}  // namespace

class ModbusTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void offByDefaultAndTheMenuItemStartsAndStopsIt() {
    const int port = FreePort();
    Gui gui(SettingsWithServer(port, false).constData());
    gui.start();
    QAction* item = gui.action(cmd::kModbusServer);
    QCOMPARE(item->text(), QStringLiteral("Servidor Modbus &TCP"));
    QVERIFY(item->isCheckable());
    QVERIFY(item->isEnabled());
    QVERIFY(!item->isChecked());

    gui.window->onCommand(cmd::kModbusServer);
    QVERIFY(item->isChecked());
    QVERIFY(gui.services.boxes.empty());
    // Listening: a second server cannot take the port.
    {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in where{};
      where.sin_family = AF_INET;
      where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      where.sin_port = htons(static_cast<uint16_t>(port));
      QVERIFY(::connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0);
      close(fd);
    }
    gui.window->close();
    const ProfileFile saved = gui.savedProfile();
    QCOMPARE(saved.GetInt("Modbus", "Activo", -1), 1);
    QCOMPARE(saved.GetString("Modbus", "Direccion", "", 64), std::string("127.0.0.1"));
    QCOMPARE(saved.GetInt("Modbus", "Puerto", -1), port);
    gui.window.reset();

    // Started by the settings at the next start; switched off, it stays off.
    Gui again(SettingsWithServer(port, true).constData());
    again.start();
    QVERIFY(again.action(cmd::kModbusServer)->isChecked());
    again.window->onCommand(cmd::kModbusServer);
    QVERIFY(!again.action(cmd::kModbusServer)->isChecked());
    again.window->close();
    QCOMPARE(again.savedProfile().GetInt("Modbus", "Activo", -1), 0);
  }

  void aPortInUseIsNamedAndLeavesTheItemUnchecked() {
    Listener taken;
    Gui gui(SettingsWithServer(taken.port, false).constData());
    gui.start();
    gui.window->onCommand(cmd::kModbusServer);
    QVERIFY(!gui.action(cmd::kModbusServer)->isChecked());
    QCOMPARE(gui.services.boxes.size(), size_t{1});
    const auto& box = gui.services.boxes[0];
    QCOMPARE(box.caption, QStringLiteral("Lumet"));
    QVERIFY2(box.text.contains(QStringLiteral("el puerto %1 ya está en uso").arg(taken.port)),
             qPrintable(box.text));
  }

  // mbpoll reads the motor's output coil and writes the start input's coil; the
  // program starts the motor and the rack's LED lights.
  void mbpollDrivesTheMotor() {
    REQUIRE_CLIENTS();
    const int port = FreePort();
    Gui gui(SettingsWithServer(port, true).constData());
    gui.keepTimers = true;
    gui.start();
    gui.switchOn();
    const QStringList motor{QStringLiteral("-t"), QStringLiteral("0"), QStringLiteral("-r"),
                            QString::number(kMotorCoil), QStringLiteral("-c"),
                            QStringLiteral("1"), QStringLiteral("127.0.0.1")};
    ClientRun read = Mbpoll(port, motor);
    QVERIFY2(read.exitCode == 0, qPrintable(read.output));
    QVERIFY2(read.output.contains(QStringLiteral("[8]: \t0")), qPrintable(read.output));
    QVERIFY(IsDark(gui.pixel(kMotorLed)));

    const ClientRun write =
        Mbpoll(port, {QStringLiteral("-t"), QStringLiteral("0"), QStringLiteral("-r"),
                      QString::number(kInputBits), QStringLiteral("127.0.0.1"), QStringLiteral("1")});
    QVERIFY2(write.exitCode == 0, qPrintable(write.output));
    QVERIFY(Until([&] { return (gui.memory().outputImage[1] & 1) != 0; }));
    QVERIFY(Until([&] { return IsRed(gui.pixel(kMotorLed)); }));
    read = Mbpoll(port, motor);
    QVERIFY2(read.output.contains(QStringLiteral("[8]: \t1")), qPrintable(read.output));
  }

  // A message box of a scan cycle runs its own event loop; a request that comes
  // meanwhile is answered only after the cycle has ended.
  void noRequestIsServedWhileAPassShowsABox() {
    const int port = FreePort();
    Gui gui(SettingsWithServer(port, true).constData());
    QFile program(gui.dir.filePath(QStringLiteral("motor/FALLO.O01")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("L KB 255\r\nT AB 1\r\nL MB 300\r\n");
    program.close();
    gui.start();
    gui.services.paths.push_back(program.fileName());
    gui.window->onCommand(cmd::kSimulationOn);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    where.sin_port = htons(static_cast<uint16_t>(port));
    QVERIFY(::connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0);
    // Read holding register 1 (AB 1) of unit 1.
    const uint8_t request[] = {0, 7, 0, 0, 0, 6, 1, 3, 0, 1, 0, 1};
    uint8_t answer[16];
    ssize_t whileShown = 0;
    gui.services.whileShown = [&] {
      [[maybe_unused]] const ssize_t sent = send(fd, request, sizeof request, MSG_NOSIGNAL);
      QTest::qWait(300);
      whileShown = recv(fd, answer, sizeof answer, MSG_DONTWAIT);
    };
    gui.window->onEngineTick();
    QCOMPARE(gui.services.boxes.size(), size_t(1));
    QCOMPARE(whileShown, ssize_t(-1));
    ssize_t got = -1;
    QVERIFY(Until([&] { return (got = recv(fd, answer, sizeof answer, MSG_DONTWAIT)) > 0; }));
    // The answer to transaction 7: function 3, two bytes.
    QCOMPARE(got, ssize_t(11));
    QCOMPARE(answer[1], uint8_t(7));
    QCOMPARE(answer[7], uint8_t(3));
    QCOMPARE(answer[8], uint8_t(2));
    close(fd);
  }

  // A pymodbus client reads the red phase's timer of the semaforo example
  // running down, in units of 10 ms.
  void pymodbusReadsATimerRunningDown() {
    REQUIRE_CLIENTS();
    const int port = FreePort();
    Gui gui(SettingsWithServer(port, true).constData());
    const QString semaforo = gui.dir.filePath(QStringLiteral("semaforo"));
    QDir().mkpath(semaforo);
    const QDir source(QStringLiteral(ORVEX_SOURCE_DIR "/examples/semaforo"));
    for (const QString& name : source.entryList(QDir::Files))
      QFile::copy(source.filePath(name), semaforo + QLatin1Char('/') + name);
    gui.keepTimers = true;
    gui.start();
    gui.services.paths.push_back(semaforo + QStringLiteral("/SEMAFORO.O01"));
    gui.window->onCommand(cmd::kSimulationOn);
    QVERIFY(gui.memory().simulationRunning);
    const char* script = R"(
import sys, time
from pymodbus.client import ModbusTcpClient
c = ModbusTcpClient("127.0.0.1", port=int(sys.argv[1]), timeout=2)
assert c.connect()
end = time.monotonic() + 3
while not c.read_coils(31001, 1, slave=1).bits[0]:
    assert time.monotonic() < end, "T 1 never ran"
    time.sleep(0.02)
first = c.read_input_registers(30001, 1, slave=1).registers[0]
time.sleep(0.5)
later = c.read_holding_registers(30001, 1, slave=1).registers[0]
print(first, later)
assert 0 < later < first <= 5000 and later % 10 == 0, (first, later)
)";
    const ClientRun run = RunClient(QStringLiteral("/usr/bin/python3"),
                                    {QStringLiteral("-c"), QString::fromUtf8(script),
                                     QString::number(port)});
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
  }
};

ORVEX_GUI_TEST(ModbusTest);

}  // namespace orvex::test

#include "modbus_test.moc"
