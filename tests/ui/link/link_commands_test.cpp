// The Módulos and Autómata menus and the controller's status window against
// orvex-plc, a virtual controller run as a real process on a pseudo-terminal:
// blocks sent, listed, received into a new program and deleted, the controller
// switched, compressed and erased, online status and forcing, and the failures
// with their messages while the window keeps answering.
#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include "gui_test_class.h"
#include "blocks/block_file.h"
#include "ui/blocks/editor_commands.h"
#include "ui/blocks/file_editor.h"
#include "ui/blocks/selection_dialog.h"
#include "link/plc_process.h"
#include "link/s5d_writer.h"
#include "link/serial_link.h"
#include "ui/link/conversion_dialog.h"
#include "ui/link/link_commands.h"
#include "platform/file_service.h"
#include "ui/status/force_dialog.h"
#include "status_fixture.h"

namespace orvex::test {

namespace {

// Drives the controller commands through the main window against a PlcProcess whose device is
// entered as COM1 in the settings. The process has to be up first, since its device name goes into
// the settings text that Gui writes before the window reads it; LinkGui keeps that order. Tests
// queue paths and dialog callbacks, run a command and then read the recorded boxes. Commands
// return when they are done but dispatch events meanwhile, whereas online status needs ticks and
// waiting, which waitFor() supplies. Options given to the process provoke refusals and silence,
// and the tests at the end work on S5D files or a dialog alone.
constexpr QPoint kDisplayPoint(80, 45);
// Both points are relative to one status cell. A left click on kGround starts the acquisition, and
// a right click on kDisplayPoint opens the force dialog.
constexpr QPoint kGround(150, 88 - 4);

// The section is appended as it is, so the text before it must end with a line break. Its presence
// also keeps Gui from adding its own list of nonexistent ports, which would name COM1 a second
// time.
std::string PortSettings(const std::string& device, const std::string& more = kRoomySettings) {
  return more + "[PuertosSerie]\r\nCOM1=" + device + "\r\n";
}

// orvex-plc on COM1 and the program with it.
struct LinkGui {
  // Without cells the usual roomy settings are used; with them the settings also describe the
  // online status window and what its cells show.
  explicit LinkGui(std::vector<std::string> options = {"--fast"}, const std::string& cells = "")
      : plc(std::move(options)),
        settings(PortSettings(plc.Device(), cells.empty() ? std::string(kRoomySettings)
                                                          : StatusSettings(2, 2, cells, "VentanaStatusAG"))),
        gui(settings.c_str()) {
    gui.start();
  }
  LinkCommands& commands() { return *gui.window->linkCommands(); }
  // Files written beside MOTOR.O01 under the name MOTOR belong to the same program, so a test adds
  // a block by writing one here before it sends.
  QString motorFile(const QString& name) const {
    return QFileInfo(gui.programPath).absolutePath() + QLatin1Char('/') + name;
  }
  void write(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  // Sends the blocks of the motor program that the columns given select.
  void send(std::vector<int> columns) {
    gui.services.paths.push_back(gui.programPath);  // the program choice
    // The callback stands in for the user at the selection dialog. It clicks the column controls,
    // 301 for column 0 (OB) and 302 for column 1 (PB), and returns Accepted itself, without going
    // through the OK button.
    gui.services.dialogScripts.push_back([columns](QDialog& d) {
      auto& selection = static_cast<SelectionDialog&>(d);
      for (int c : columns) selection.control(301 + c)->click();
      return static_cast<int>(QDialog::Accepted);
    });
    gui.window->onCommand(cmd::kSend);
  }
  QString directory() {
    // The listing arrives as a box and the last recorded box is read, so a test that counts boxes
    // must allow for the one added here.
    gui.window->onCommand(cmd::kAgDirectory);
    return gui.services.boxes.empty() ? QString() : gui.services.boxes.back().text;
  }
  // Ticks, letting the link's thread work, until the condition holds or 5 s pass.
  template <typename Condition>
  bool waitFor(Condition condition) {
    // 250 rounds of 20 ms make the 5 seconds. Each round needs both halves: tick() replaces the
    // stopped timers and qWait() dispatches events. The condition is tested once more at the end,
    // so a change in the last round still counts.
    for (int i = 0; i < 250 && !condition(); ++i) {
      gui.tick();
      QTest::qWait(20);
    }
    return condition();
  }

  // Members are built in this order and destroyed in reverse: the device name must exist before
  // the settings text, and the text before the Gui that writes it. At the end the window closes
  // while the controller is still there.
  PlcProcess plc;
  std::string settings;
  Gui gui;
};

// Joins the texts of the boxes so that a failed check shows which messages appeared.
QString Boxes(const ScriptedServices& services) {
  QStringList texts;
  for (const ScriptedServices::Box& box : services.boxes) texts << box.text;
  return texts.join(QStringLiteral(" | "));
}

// Counts the timer events the window thread dispatches while a command waits.
struct EventCounter {
  // The timer only fires when the thread returns to its event loop. If a command blocked the
  // thread, events would stay at zero however long it took.
  EventCounter() {
    timer.setInterval(2);
    QObject::connect(&timer, &QTimer::timeout, [this] { ++events; });
    timer.start();
  }
  QTimer timer;
  int events = 0;
};

// Writes fail as on a full disk; the old file stays.
class FullDisk : public FileService {
 protected:
  // Reports the error without writing anything or calling the base class. It takes effect only
  // while a ScopedFileService holds it.
  bool WriteTemporary(const std::filesystem::path&, std::string_view, int& error) override {
    error = ENOSPC;
    return false;
  }
};

}  // namespace

// A slot that needs a controller starts its own process through LinkGui, so blocks and forced
// values do not leak between tests.
class LinkCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void blocksGoToTheControllerAndComeBack() {
    LinkGui g;
    QVERIFY(!g.plc.Device().empty());
    // Block files carry their number in hexadecimal: .P0A is PB 10.
    g.write(g.motorFile(QStringLiteral("MOTOR.P0A")), "      U E 0.2\r\n      = A 1.1\r\n      BE\r\n");
    // This block's kind is not among the columns selected below, so its name must not turn up in
    // the progress window.
    g.write(g.motorFile(QStringLiteral("MOTOR.S01")), "      BE\r\n");

    // The progress window names each block while it goes; events keep coming.
    QStringList shown;
    // Samples the progress window every 5 ms from inside the command's own event loop. The window
    // is null outside a transfer, and each name is kept once, in order of appearance.
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, [&] {
      if (QDialog* progress = g.commands().progressWindow()) {
        const QString name = progress->findChild<QLineEdit*>(QStringLiteral("NombreModulo"))->text();
        if (progress->windowTitle() == QStringLiteral("PC ==> AG") && !shown.contains(name)) shown << name;
      }
    });
    watch.start();
    // Returns when the transfer has ended, so the timer can be stopped straight away and the list
    // is complete.
    g.send({0, 1});
    watch.stop();
    QCOMPARE(shown, (QStringList{QStringLiteral("MOTOR.OB1"), QStringLiteral("MOTOR.PB10")}));
    QVERIFY(!g.commands().progressWindow());
    QVERIFY2(g.gui.services.boxes.empty(), qPrintable(Boxes(g.gui.services)));
    QCOMPARE(g.gui.services.waitDepth, 0);

    const QString listed = g.directory();
    QCOMPARE(g.gui.services.boxes.back().caption, QStringLiteral("Directorio de módulos en AG"));
    // An entry is the block's letter and its number right-aligned in three places, "O  1" and "P
    // 10", with commas between entries.
    QVERIFY2(listed.contains(QStringLiteral("O  1")) && listed.contains(QStringLiteral("P 10")) &&
                 listed.contains(QLatin1Char(',')),
             qPrintable(listed));

    // Received into a new program of another folder.
    const QString target = g.gui.dir.filePath(QStringLiteral("nuevo"));
    QDir().mkpath(target);
    QString source;
    // Capturing by reference is sound here because the callback runs within the command below,
    // while source and target are alive. The label is copied out since the dialog is gone by the
    // time it is compared.
    g.gui.services.dialogScripts.push_back([&](QDialog& d) {
      auto& dialog = static_cast<ConversionDialog&>(d);
      source = dialog.findChild<QLabel*>(QStringLiteral("201"))->text();
      dialog.control(301)->click();
      dialog.control(302)->click();
      dialog.edit(202)->setText(target);
      dialog.edit(203)->setText(QStringLiteral("NUEVO"));
      dialog.accept();
      return dialog.result();
    });
    const size_t boxes = g.gui.services.boxes.size();
    g.gui.window->onCommand(cmd::kReceive);
    QCOMPARE(source, QStringLiteral("Autómata"));
    QCOMPARE(g.gui.services.boxes.size(), boxes);
    // The received files take the new program's name with the block's kind and hexadecimal number
    // as extension, so OB 1 and PB 10 become .O01 and .P0A.
    for (const char* name : {"NUEVO.O01", "NUEVO.P0A"}) {
      QFile file(target + QLatin1Char('/') + QLatin1String(name));
      QVERIFY2(file.open(QIODevice::ReadOnly), name);
      QVERIFY2(file.readAll().contains("BE"), name);
    }

    // Deleted by the extension of a file named after it.
    g.gui.services.paths.push_back(target + QStringLiteral("/NUEVO.P0A"));
    g.gui.window->onCommand(cmd::kEraseBlocks);
    QCOMPARE(g.gui.services.fileRequests.back().caption, QStringLiteral("Borrado de módulos"));
    QCOMPARE(g.gui.services.boxes.size(), boxes);
    QVERIFY(!g.directory().contains(QStringLiteral("P 10")));

    // RUN, STOP, compress and erase answer nothing on success; erased, the
    // controller lists nothing.
    const size_t before = g.gui.services.boxes.size();
    for (int n : {cmd::kAgRun, cmd::kAgStop, cmd::kAgCompress, cmd::kAgErase}) g.gui.window->onCommand(n);
    QCOMPARE(g.gui.services.boxes.size(), before);
    // directory() reads the last box, and earlier listings are still recorded. An empty text
    // therefore comes from a new box: an empty controller is listed too, with nothing in it.
    QCOMPARE(g.directory(), QString());
    QVERIFY(g.gui.action(cmd::kSend)->isEnabled());
  }

  void statusAgFollowsTheControllerAndForcesAFlagWord() {
    LinkGui g({"--fast"}, "StatusSt1=A 1.0\r\nStatusSt2=MW 10\r\n");
    g.send({0});
    // The controller has to be running for OB 1 to act on the input forced later.
    g.gui.window->onCommand(cmd::kAgRun);
    QVERIFY(g.gui.services.boxes.empty());
    g.gui.window->onCommand(cmd::kAgStatus);
    AgStatusWindow* status = g.gui.window->statusCommands().agWindow();
    QVERIFY(status);
    QTest::mouseClick(status->cell(1), Qt::LeftButton, Qt::NoModifier, kGround);
    QVERIFY(g.waitFor([&] { return status->windowTitle() == QStringLiteral("STATUS AG : ON"); }));
    // Cells are numbered from 1 and the table from 0, so cell(1) is table()[0]. The name is shown
    // padded: "A 1.0" in the settings becomes "A  001.0".
    QCOMPARE(status->table()[0].name, std::string("A  001.0"));
    QCOMPARE(status->table()[0].value, 0.0);

    // The controller's program sets the motor when the start input is forced.
    g.gui.window->statusCommands().controllerLink().Force({"E  000.0", 1}, 1);
    QVERIFY(g.waitFor([&] { return status->table()[0].value == 1.0; }));

    // Queued before the click, because the right click opens the dialog and needs its answer at
    // once.
    g.gui.services.dialogScripts.push_back([](QDialog& d) {
      auto& force = static_cast<ForceDialog&>(d);
      force.edit()->setText(QStringLiteral("1234"));
      force.accept();
      return force.result();
    });
    QTest::mouseClick(status->cell(2), Qt::RightButton, Qt::NoModifier, kDisplayPoint);
    QVERIFY(g.waitFor([&] { return status->table()[1].value == 1234.0; }));
    // 1234 is 4 * 256 + 210, so flag byte 10 would hold 4 or 210, whichever byte comes first, had
    // the word been written to the simulation.
    QCOMPARE(g.gui.memory().flagArea[10], 0);  // the simulation's memory is not touched

    // A failed command's abort ends the acquisition too: the caption says so.
    g.gui.services.paths.push_back(g.motorFile(QStringLiteral("MOTOR.D63")));
    g.gui.window->onCommand(cmd::kEraseBlocks);
    QCOMPARE(g.gui.services.boxes.size(), size_t{1});
    QCOMPARE(g.gui.services.boxes[0].text,
             QStringLiteral("Error al borrar\r\nEl módulo no existe en el autómata"));
    QVERIFY(g.waitFor([&] { return status->windowTitle() == QStringLiteral("STATUS AG : OFF"); }));
    // The deletion's message is dropped so that the last check can demand that losing the
    // controller adds no box.
    g.gui.services.boxes.clear();
    // The same click starts the acquisition again, which shows that the abort did not leave the
    // link unusable.
    QTest::mouseClick(status->cell(1), Qt::LeftButton, Qt::NoModifier, kGround);
    QVERIFY(g.waitFor([&] { return status->windowTitle() == QStringLiteral("STATUS AG : ON"); }));

    // The controller goes away: the caption turns OFF, silently, and the window
    // keeps answering.
    g.plc.Stop();
    EventCounter counter;
    QVERIFY(g.waitFor([&] { return status->windowTitle() == QStringLiteral("STATUS AG : OFF"); }));
    QVERIFY(counter.events > 0);
    QVERIFY(g.gui.services.boxes.empty());
  }

  void failuresShowTheirMessagesOnceWhileTheWindowAnswers() {
    struct Case {
      const char* name;
      std::vector<std::string> options;
      int command;
      QString text;
      QString caption;
    };
    const QString link = QStringLiteral("Comunicación con AG");
    // Begins with the line break, so each expected text is the line naming the action followed by
    // the line with the reason.
    const QString kRefused = QStringLiteral("\r\nEl autómata rechaza la petición");
    // The receive case has the directory's caption because receiving asks for the list first. The
    // refusal comes there, before any dialog, so no dialog callback is queued.
    for (const Case& c : {
             Case{"nak", {"--fast", "--nak-every", "1"}, cmd::kAgStop,
                  QStringLiteral("Error al poner en stop") + kRefused, link},
             Case{"silent", {"--fast", "--stall-after", "1"}, cmd::kAgRun,
                  QStringLiteral("Error al poner en RUN\r\nEl autómata no responde"), link},
             Case{"compress", {"--fast", "--nak-every", "1"}, cmd::kAgCompress,
                  QStringLiteral("Error al intentar comprimir") + kRefused, link},
             Case{"erase", {"--fast", "--nak-every", "1"}, cmd::kAgErase,
                  QStringLiteral("Error al intentar un borrado total") + kRefused, link},
             Case{"directory", {"--fast", "--nak-every", "1"}, cmd::kAgDirectory,
                  QStringLiteral("Error al pedir directorio") + kRefused,
                  QStringLiteral("Directorio de módulos en AG")},
             Case{"receive", {"--fast", "--nak-every", "1"}, cmd::kReceive,
                  QStringLiteral("Error al pedir directorio de módulos al Autómata.") + kRefused,
                  QStringLiteral("Directorio de módulos en AG")},
         }) {
      // Options are given when the process starts, so each case gets a controller and a window of
      // its own.
      LinkGui g(c.options);
      EventCounter counter;
      g.gui.window->onCommand(c.command);
      QCOMPARE(g.gui.services.boxes.size(), size_t{1});
      QVERIFY2(g.gui.services.boxes[0].text == c.text, qPrintable(g.gui.services.boxes[0].text));
      QCOMPARE(g.gui.services.boxes[0].caption, c.caption);
      QCOMPARE(g.gui.services.waitDepth, 0);
      QVERIFY2(counter.events > 0, c.name);  // dispatched while the link waited
    }

    // A block that fails is reported and the next one still goes.
    {
      LinkGui g({"--fast"});
      // Bit numbers run from 0 to 7, so E 9.9 is refused with its line number. PB 11 in the next
      // file is valid and comes after it.
      g.write(g.motorFile(QStringLiteral("MOTOR.P0A")), "      U E 9.9\r\n      BE\r\n");
      g.write(g.motorFile(QStringLiteral("MOTOR.P0B")), "      U E 0.2\r\n      BE\r\n");
      g.send({1});
      QCOMPARE(g.gui.services.boxes.size(), size_t{1});
      QCOMPARE(g.gui.services.boxes[0].text,
               QStringLiteral("Error al enviar el módulo PB10\r\nLínea 1: operando fuera de rango"));
      QCOMPARE(g.gui.services.boxes[0].caption, QStringLiteral("Transferencia de módulos Step5"));
      // Asked for last, since the listing adds a box of its own and would upset the count above.
      QVERIFY(g.directory().contains(QStringLiteral("P 11")));
    }

    // No device behind the port: the message names it.
    Gui gui(PortSettings("/nonexistent/orvex-tty").c_str());
    gui.start();
    gui.window->onCommand(cmd::kAgRun);
    QCOMPARE(gui.services.boxes.size(), size_t{1});
    // Only the beginning is compared; what follows the colon is the reason for the failure to open
    // the device.
    QVERIFY2(gui.services.boxes[0].text.startsWith(
                 QStringLiteral("Error al poner en RUN\r\nNo se puede abrir /nonexistent/orvex-tty: ")),
             qPrintable(gui.services.boxes[0].text));
  }

  // A changed editor is offered for saving first: Cancel ends the command,
  // No sends the file as it is and leaves the editor's text unsaved.
  void sendingAsksToSaveChangedEditors() {
    Gui gui;
    gui.start();
    // Chooses the program directly, so the first question the command can ask is the one about
    // saving.
    gui.simulation().ChooseProgram(ProgramFromPath(QFile::encodeName(gui.programPath).toStdString()));
    FileEditor* editor = gui.window->editorCommands().openEditor(QStringLiteral("MOTOR.O01"), false);
    QVERIFY(editor);
    // Sets the changed mark without touching the text, which is enough to bring up the question.
    editor->setModified(true);

    gui.services.answers = {mb::kIdCancel};
    gui.window->onCommand(cmd::kSend);
    QCOMPARE(gui.services.boxes.size(), size_t{1});
    QCOMPARE(gui.services.boxes[0].caption, QStringLiteral("Archivo Cambiado"));
    // Cancel must end the command before the block selection opens.
    QVERIFY(!gui.services.dialogs.contains(QStringLiteral("Abrir Módulos")));

    gui.services.answers = {mb::kIdNo};
    // Rejecting the selection stops the command before any transfer, so this test needs no
    // controller.
    gui.services.dialogScripts.push_back([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    gui.window->onCommand(cmd::kSend);
    QCOMPARE(gui.services.dialogs.back(), QStringLiteral("Abrir Módulos"));
    QVERIFY(editor->isModified());
  }

  // With the rack open but no editor, sending still asks which program.
  void sendingAsksForTheProgramUnlessAnEditorIsOpen() {
    Gui gui;
    gui.start();
    // Switching on chooses a program and makes a file request of its own. That is why the requests
    // are counted just before sending and compared with one more.
    gui.switchOn();
    QVERIFY(gui.window->rackWindow());
    QCOMPARE(gui.window->editorCommands().editorCount(), 0);
    gui.services.paths.push_back(gui.programPath);
    gui.services.dialogScripts.push_back([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    const size_t requests = gui.services.fileRequests.size();
    gui.window->onCommand(cmd::kSend);
    QCOMPARE(gui.services.fileRequests.size(), requests + 1);
    QCOMPARE(gui.services.fileRequests.back().caption, QStringLiteral("Abrir"));
    QCOMPARE(gui.services.dialogs.back(), QStringLiteral("Abrir Módulos"));
  }

  // A block that cannot be received or converted is named with its number in
  // hexadecimal and the reason, and no further block is tried.
  void receivingAndConvertingStopAtTheFirstFailure() {
    LinkGui g;
    g.write(g.motorFile(QStringLiteral("MOTOR.P0A")), "      U E 0.2\r\n      = A 1.1\r\n      BE\r\n");
    g.send({0, 1});
    QVERIFY2(g.gui.services.boxes.empty(), qPrintable(Boxes(g.gui.services)));
    const QString out = g.gui.dir.path();
    // Queues one answer for the conversion dialog: 0 clicks all four column controls, 301 to 304,
    // and another value only the control of that number. The values are copied because the
    // callback runs later, after this lambda has returned.
    auto chooseAll = [&](int column) {
      g.gui.services.dialogScripts.push_back([=](QDialog& d) {
        auto& dialog = static_cast<ConversionDialog&>(d);
        for (int c = 301; c <= 304; ++c)
          if (column == 0 || c == column) dialog.control(c)->click();
        dialog.edit(202)->setText(out);
        dialog.edit(203)->setText(QStringLiteral("FALLO"));
        dialog.accept();
        return dialog.result();
      });
    };
    FullDisk full;
    {
      // The failing disk is in force only inside this block. The blocks were sent before it, and
      // the S5D file is written between the two uses.
      ScopedFileService scoped(full);
      chooseAll(0);
      g.gui.window->onCommand(cmd::kReceive);
    }
    QCOMPARE(g.gui.services.boxes.size(), size_t{1});
    QCOMPARE(g.gui.services.boxes[0].caption, QStringLiteral("Recepción de módulos de Autómata"));
    const QString first = out + QStringLiteral("/FALLO.O01");
    // Blocks are received in order, so OB 1 is the one that fails, and its number is given as two
    // hexadecimal digits.
    QVERIFY2(g.gui.services.boxes[0].text.startsWith(QStringLiteral("Error al recibir módulo OB01\r\n"
                                                                      "No se puede escribir ") + first + ": "),
             qPrintable(g.gui.services.boxes[0].text));
    QVERIFY(!QFile::exists(first));
    // Together with the single box, this shows that PB 10 was not tried after OB 1 had failed.
    QVERIFY(!QFile::exists(out + QStringLiteral("/FALLO.P0A")));

    S5dWriter writer;
    // DB 10 is stored ahead of DB 2, so it is the one named in the message, as DB0A.
    writer.Add(kMc5TypeDB, 10, {0x0005});
    writer.Add(kMc5TypeDB, 2, {0x0001});
    const std::vector<uint8_t> bytes = writer.Bytes();
    const QString s5d = g.gui.dir.filePath(QStringLiteral("PRUEBA.S5D"));
    g.write(s5d, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    g.gui.services.boxes.clear();
    {
      ScopedFileService scoped(full);
      g.gui.services.paths.push_back(s5d);
      // Selects only the data blocks, the one kind this file holds.
      chooseAll(304);
      g.gui.window->onCommand(cmd::kConvertS5d);
    }
    QCOMPARE(g.gui.services.boxes.size(), size_t{1});
    QCOMPARE(g.gui.services.boxes[0].caption, QStringLiteral("Conversión de módulos Step5"));
    QVERIFY2(g.gui.services.boxes[0].text.startsWith(QStringLiteral("Error al convertir módulo DB0A\r\n"
                                                                      "No se puede escribir ")),
             qPrintable(g.gui.services.boxes[0].text));
    // DB 2 comes second in the file and must not be written once DB 10 has failed.
    QVERIFY(!QFile::exists(out + QStringLiteral("/FALLO.D02")));
  }

  void conversionDialogChecksItsDestination() {
    // The dialog is built directly on scripted services, with neither main window nor controller.
    ScriptedServices services;
    BlockDirectory directory;
    directory.Add('O', 1);
    directory.Add('D', 10);
    const QString longSource = QStringLiteral("/home/alumno/practicas/2026/MOTORPRG.S5D");
    ConversionDialog dialog(services, longSource, directory, {});
    // A long source is shortened in the middle: the first 11 characters, " .. " and the last 17,
    // so 32 are shown in place of 40.
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("201"))->text(),
             QStringLiteral("/home/alumn .. 2026/MOTORPRG.S5D"));
    QCOMPARE(dialog.control(111)->text(), QStringLiteral("OB  1"));
    QCOMPARE(dialog.control(141)->text(), QStringLiteral("DB 10"));
    dialog.show();

    // Nothing is selected yet, so accepting only brings up the message and the dialog stays open
    // for the next steps.
    dialog.accept();
    QCOMPARE(services.boxes.back().text,
             QStringLiteral("Si no hay ningún módulo seleccionado, no pulsar\r\nAceptar."));
    QCOMPARE(services.boxes.back().caption, QStringLiteral("Selección de módulos"));
    dialog.control(111)->click();
    // A folder without a file name is refused. The same folder is accepted further down, once a
    // name is there.
    dialog.edit(202)->setText(QStringLiteral("/tmp/OUT"));
    dialog.accept();
    QCOMPARE(services.boxes.back().text, QStringLiteral("Directorio o nombre destino erróneos."));
    QCOMPARE(services.boxes.back().caption, QStringLiteral("Selección de módulos Step5"));
    QVERIFY(dialog.isVisible());

    // "Archivo destino" fills the folder and the name without extension.
    services.paths.push_back(QStringLiteral("/tmp/OUT/X.O01"));
    dialog.control(403)->click();
    QCOMPARE(services.fileRequests.back().caption, QStringLiteral("Archivo destino"));
    QCOMPARE(dialog.edit(203)->text(), QStringLiteral("X"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The two parts are joined without a separator, so the directory must come back ending in a
    // slash.
    QCOMPARE(dialog.destinationDirectory() + dialog.destinationName(), QStringLiteral("/tmp/OUT/X"));
    // Two boxes, one for each refused attempt: the successful one adds none.
    QCOMPARE(services.boxes.size(), size_t{2});
  }

  void s5dBlocksAreListedAndConverted() {
    Gui gui;
    gui.start();
    // The blocks are added out of numerical order, 10 before 2, and the listing below must keep
    // the order of the file.
    S5dWriter writer;
    writer.Add(kMc5TypeDB, 10, {0x0005, 0x1234});
    writer.Add(kMc5TypeDB, 2, {0x0001});
    const std::vector<uint8_t> bytes = writer.Bytes();
    const QString s5d = gui.dir.filePath(QStringLiteral("PRUEBA.S5D"));
    {
      // The inner scope closes the file, which flushes the bytes before the commands read it.
      QFile file(s5d);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    gui.services.paths.push_back(s5d);
    gui.window->onCommand(cmd::kS5dDirectory);
    QCOMPARE(gui.services.boxes.back().caption, QStringLiteral("Directorio de módulos en PRUEBA.S5D"));
    QCOMPARE(gui.services.boxes.back().text, QStringLiteral(" D 10, D  2"));

    // The path is queued again because the conversion asks for its source file separately from the
    // listing.
    gui.services.paths.push_back(s5d);
    const QString out = gui.dir.path();
    gui.services.dialogScripts.push_back([&](QDialog& d) {
      auto& dialog = static_cast<ConversionDialog&>(d);
      dialog.control(304)->click();
      dialog.edit(202)->setText(out);
      dialog.edit(203)->setText(QStringLiteral("CONV"));
      dialog.accept();
      return dialog.result();
    });
    gui.window->onCommand(cmd::kConvertS5d);
    // The one box is still the listing from before, so the conversion reported nothing.
    QCOMPARE(gui.services.boxes.size(), size_t{1});
    QVERIFY(QFile::exists(out + QStringLiteral("/CONV.D0A")));
    QVERIFY(QFile::exists(out + QStringLiteral("/CONV.D02")));

    // Not an S5D file: the directory read fails with its message and no abort.
    gui.services.paths.push_back(gui.programPath);
    gui.window->onCommand(cmd::kConvertS5d);
    QCOMPARE(gui.services.boxes.back().text,
             QStringLiteral("Error al leer el directorio de módulos para conversión.\r\n"
                            "Sección fuera del archivo"));
    QCOMPARE(gui.services.boxes.back().caption, QStringLiteral("Conversión de módulos Step5"));
  }
};

ORVEX_GUI_TEST(LinkCommandsTest);

}  // namespace orvex::test

#include "link_commands_test.moc"
