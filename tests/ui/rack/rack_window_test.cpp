// The rack window with the motor example: the program choice, the switches that
// set inputs, the LEDs that show outputs, RUN/STOP, the I/O switch, the analog
// panels, closing the window.
#include <QScrollBar>

#include "gui_test_class.h"
#include "platform/host.h"
#include "platform/texts.h"
#include "gui_fixture.h"
#include "ui/rack/analog_panels.h"
#include "ui/platform/commands.h"

namespace orvex::test {

class RackWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void onAsksForTheProgramAndOpensTheRack() {
    Gui gui;
    MainWindow& w = gui.start();
    gui.switchOn();
    QCOMPARE(gui.services.fileRequests.size(), size_t{1});
    QCOMPARE(gui.services.fileRequests[0].filters,
             (QStringList{QStringLiteral("Módulos OB 1 (*.O01 *.o01)"),
                          QStringLiteral("Módulos PB 1 (*.P01 *.p01)")}));
    QVERIFY(!gui.services.fileRequests[0].save);
    QVERIFY(w.rackWindow());
    QCOMPARE(w.rackWindow()->windowTitle(), QStringLiteral("MOTOR"));
    QCOMPARE(w.rackWindow()->geometry(), QRect(0, 0, 1000, 560));
    QVERIFY(gui.memory().simulationRunning);
    QCOMPARE(gui.services.waitDepth, 0);
    QVERIFY(gui.services.boxes.empty());
  }

  void aCancelledChoiceLeavesTheSimulationOff() {
    Gui gui;
    MainWindow& w = gui.start();
    gui.services.paths.push_back(QString());
    w.onCommand(cmd::kSimulationOn);
    QVERIFY(!w.rackWindow());
    QVERIFY(!gui.memory().simulationRunning);
    QVERIFY(gui.action(cmd::kSimulationOn)->isEnabled());
    QCOMPARE(gui.services.waitDepth, 0);
  }

  void theStartSwitchLightsTheMotorLed() {
    Gui gui;
    gui.start();
    gui.switchOn();
    QVERIFY(IsDark(gui.pixel(kMotorLed)));

    gui.click(Qt::RightButton, kStartSwitch);
    QCOMPARE(gui.memory().inputImage[0] & 1, 1);
    gui.tick();
    QCOMPARE(gui.memory().outputImage[1] & 1, 1);
    QVERIFY2(IsRed(gui.pixel(kMotorLed)), qPrintable(gui.pixel(kMotorLed).name()));

    // Released, the motor holds itself; the stop button drops it.
    gui.click(Qt::LeftButton, kStartSwitch);
    QCOMPARE(gui.memory().inputImage[0] & 1, 0);
    gui.tick();
    QVERIFY(IsRed(gui.pixel(kMotorLed)));
    gui.click(Qt::RightButton, kStopSwitch);
    gui.tick();
    QCOMPARE(gui.memory().outputImage[1] & 1, 0);
    QVERIFY(IsDark(gui.pixel(kMotorLed)));
  }

  // The two-motor example, whose FB takes its operands as parameters: motor 1's
  // start switch lights motor 1 only. With a parameter line the FB does not
  // declare, switch-on names that line and the program does not start.
  void theTwoMotorExampleRunsItsFunctionBlock() {
    Gui gui;
    const QString folder = gui.dir.filePath(QStringLiteral("motores"));
    QDir().mkpath(folder);
    const QDir source(QStringLiteral(ORVEX_SOURCE_DIR "/examples/motores"));
    for (const QString& name : source.entryList(QDir::Files))
      QFile::copy(source.filePath(name), folder + QLatin1Char('/') + name);
    gui.programPath = folder + QStringLiteral("/MOTORES.O01");
    gui.start();
    gui.switchOn();
    gui.click(Qt::RightButton, kStartSwitch);
    gui.tick();
    QCOMPARE(gui.memory().outputImage[1] & 0x05, 0x01);
    QVERIFY2(IsRed(gui.pixel(kMotorLed)), qPrintable(gui.pixel(kMotorLed).name()));
    QVERIFY(gui.services.boxes.empty());
    gui.window->onCommand(cmd::kSimulationOff);

    QFile main(gui.programPath);
    QVERIFY(main.open(QIODevice::ReadOnly));
    QByteArray text = main.readAll();
    main.close();
    text.replace("EIN   :E 0.2", "EINS  :E 0.2");
    QVERIFY(main.open(QIODevice::WriteOnly | QIODevice::Truncate));
    main.write(text);
    main.close();
    gui.services.paths.push_back(gui.programPath);
    gui.window->onCommand(cmd::kSimulationOn);
    QCOMPARE(gui.services.boxes.size(), size_t(1));
    QCOMPARE(gui.services.boxes.back().caption, QStringLiteral("Error 19 en línea nº: 17 del módulo OB1"));
    QVERIFY(!gui.memory().simulationRunning);
  }

  // A click on an input module in slot 3 acts on input byte 3 and no other; a
  // trainer's switch then shows its knob on the "1" side.
  void clicksOnInputModulesSetTheirOwnSlotsByte() {
    constexpr int kSlot3 = 193 + 300;
    const struct {
      const char* name;
      int kind;
      int x;      // inside the channels' click area
      int pitch;  // between channels
    } rows[] = {
        {"trainer", kDigitalInTrainer, kSlot3 + 26, 22},
        {"8 inputs", kDigitalIn8, kSlot3 + 67, 22},
        {"4 inputs", kDigitalIn4, kSlot3 + 67, 44},
    };
    for (const auto& row : rows) {
      Gui gui;
      gui.start();
      gui.switchOn();
      gui.simulation().StoreSlot(3, row.kind, 1);
      gui.tick();
      const QPoint channel2(row.x, 36 + row.pitch * 2 + 7);
      gui.click(Qt::RightButton, channel2);
      QVERIFY2(gui.memory().inputImage[3] == 0x04, row.name);
      QVERIFY2(gui.memory().inputImage[0] == 0, row.name);
      gui.tick();
      if (row.kind == kDigitalInTrainer) {
        // The switch picture's knob: on the right when on, on the left when off.
        const QPoint knobOn(kSlot3 + 16 + 15, 37 + 22 * 2 + 3);
        const QPoint knobOff(kSlot3 + 16 + 5, 37 + 22 * 2 + 3);
        QVERIFY2(IsLight(gui.pixel(knobOn)), qPrintable(gui.pixel(knobOn).name()));
        QVERIFY2(IsDark(gui.pixel(knobOff)), qPrintable(gui.pixel(knobOff).name()));
      }
      gui.click(Qt::LeftButton, channel2);
      QVERIFY2(gui.memory().inputImage[3] == 0, row.name);
      gui.tick();
      if (row.kind == kDigitalInTrainer) {
        const QPoint knobOff(kSlot3 + 16 + 5, 37 + 22 * 2 + 3);
        QVERIFY2(IsLight(gui.pixel(knobOff)), qPrintable(gui.pixel(knobOff).name()));
      }
    }
  }

  void runStopSwitch() {
    Gui gui;
    gui.start();
    gui.switchOn();
    gui.click(Qt::RightButton, kStartSwitch);
    gui.tick();
    QCOMPARE(gui.memory().outputImage[1] & 1, 1);
    QVERIFY(!IsRed(gui.pixel(kStopLed)));
    const int beeps = gui.services.beeps;

    // Right click while running does nothing.
    gui.click(Qt::RightButton, kRunStopSwitch);
    QCOMPARE(gui.services.beeps, beeps);

    gui.click(Qt::LeftButton, kRunStopSwitch);
    QCOMPARE(gui.services.beeps, beeps + 1);
    QVERIFY(IsRed(gui.pixel(kStopLed)));
    gui.tick();
    QVERIFY(!gui.memory().simulationRunning);
    QCOMPARE(gui.memory().outputImage[1], 0);

    // Left click while stopped does nothing; right click runs again.
    gui.click(Qt::LeftButton, kRunStopSwitch);
    QCOMPARE(gui.services.beeps, beeps + 1);
    gui.click(Qt::RightButton, kRunStopSwitch);
    QVERIFY(gui.memory().simulationRunning);
    QCOMPARE(gui.services.beeps, beeps + 2);
    QVERIFY(!IsRed(gui.pixel(kStopLed)));
    gui.tick();
    QCOMPARE(gui.memory().outputImage[1] & 1, 1);  // the start switch is still on
    QVERIFY(IsRed(gui.pixel(kMotorLed)));
  }

  void runIsRefusedWhileTheControllerStatusIsRead() {
    Gui gui;
    gui.start();
    gui.switchOn();
    gui.click(Qt::LeftButton, kRunStopSwitch);
    gui.tick();
    gui.simulation().AddStartCheck([] { return std::string(text::kNoSimulationDuringAgStatus); });
    gui.click(Qt::RightButton, kRunStopSwitch);
    QVERIFY(!gui.memory().simulationRunning);
    QCOMPARE(gui.services.boxes.size(), size_t{1});
    QCOMPARE(gui.services.boxes[0].caption, QStringLiteral("¡ A V I S O !"));
    QCOMPARE(gui.services.boxes[0].style, mb::kOk | mb::kIconInformation);
  }

  void theIoSwitchAndClosingTheWindowSwitchOff() {
    Gui gui;
    MainWindow& w = gui.start();
    gui.switchOn();
    gui.click(Qt::LeftButton, kIoSwitch);
    QVERIFY(!w.rackWindow());
    QVERIFY(!gui.memory().simulationRunning);
    QVERIFY(gui.memory().loadRequired);
    QVERIFY(gui.action(cmd::kSimulationOn)->isEnabled());

    gui.switchOn();
    QCOMPARE(gui.services.fileRequests.size(), size_t{2});  // Off forgot the program
    QVERIFY(w.rackWindow());
    w.rackWindow()->close();
    QCoreApplication::processEvents();
    QVERIFY(!w.rackWindow());
    QVERIFY(!gui.memory().simulationRunning);
    QVERIFY(!gui.memory().rackOpen);
    QVERIFY(gui.memory().loadRequired);
    QVERIFY(!gui.action(cmd::kSimulationOff)->isEnabled());
    QCOMPARE(w.mdiArea()->subWindowList().size(), 0);
    gui.tick();  // a tick after the close finds nothing to draw
  }

  void anAnalogInputBarWritesItsWord() {
    Gui gui;
    gui.start();
    gui.switchOn();
    gui.simulation().StoreSlot(2, kAnalogIn10V, 4);
    gui.tick();
    AnalogInputPanel* panel = gui.rack()->inputPanel(2);
    QVERIFY(panel);
    QCOMPARE(panel->channels(), 4);
    QScrollBar* bar = panel->bar(0);
    QCOMPARE(bar->objectName(), QStringLiteral("100"));
    QCOMPARE(bar->maximum(), 8192);
    QCOMPARE(bar->value(), 4096);
    QCOMPARE(bar->pageStep(), 10);
    QCOMPARE(panel->pos(), gui.rack()->origin() + QPoint(193 + 200, 282));

    const size_t word = 64 + 8 * 2;
    bar->setValue(2048);
    gui.tick();
    QCOMPARE(gui.memory().inputImage[word], 0x40);
    QCOMPARE(gui.memory().inputImage[word + 1], 0x00);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    gui.tick();
    QCOMPARE(gui.memory().inputImage[word], 0x7F);
    QCOMPARE(gui.memory().inputImage[word + 1], 0xF9);

    // A bar moved during STOP: RUN restores the word the rack last wrote, for
    // the first cycle, and the next refresh writes the bar's new word.
    gui.click(Qt::LeftButton, kRunStopSwitch);
    gui.tick();
    bar->setValue(2048);
    gui.click(Qt::RightButton, kRunStopSwitch);
    QVERIFY(gui.memory().simulationRunning);
    QCOMPARE(gui.memory().inputImage[word], 0x7F);
    QCOMPARE(gui.memory().inputImage[word + 1], 0xF9);
    gui.tick();
    QCOMPARE(gui.memory().inputImage[word], 0x40);
    QCOMPARE(gui.memory().inputImage[word + 1], 0x00);
  }

  void anAnalogOutputLightsItsBar() {
    Gui gui;
    gui.start();
    gui.switchOn();
    gui.simulation().StoreSlot(3, kAnalogOut10V, 2);
    gui.tick();
    AnalogOutputPanel* panel = gui.rack()->outputPanel(3);
    QVERIFY(panel);
    // The program does not touch AW 88: the word stays as set between ticks.
    gui.memory().outputImage[64 + 24] = 0x50;
    gui.tick();
    const auto& segments = panel->segments(0);
    for (int k = 1; k <= 32; ++k) {
      const SegmentColour expected = k < 17   ? SegmentColour::Dark
                                     : k < 30 ? SegmentColour::Green
                                              : SegmentColour::Red;
      QCOMPARE(segments[static_cast<size_t>(k)], expected);
    }
    const QImage image = panel->grab().toImage();
    QCOMPARE(image.pixelColor(AnalogOutputPanel::segmentRect(0, 31).center()).red() > 150, true);
  }

  // A complete repaint (here for a module put into another slot) shows the output
  // as it is; when it later falls back to 0 the display and the bar follow.
  void anAnalogOutputFollowsAfterACompleteRepaint() {
    Gui gui;
    gui.start();
    gui.switchOn();
    gui.simulation().StoreSlot(3, kAnalogOut10V, 2);
    gui.tick();
    gui.memory().outputImage[64 + 24] = 0x40;
    gui.tick();
    QCOMPARE(gui.rack()->outputPanel(3)->segments(0)[17], SegmentColour::Green);

    gui.simulation().StoreSlot(2, kDigitalIn8, 3);
    gui.tick();
    QCOMPARE(gui.rack()->outputPanel(3)->segments(0)[17], SegmentColour::Green);
    gui.memory().outputImage[64 + 24] = 0x00;
    gui.tick();
    for (int k = 1; k <= 32; ++k)
      QCOMPARE(gui.rack()->outputPanel(3)->segments(0)[static_cast<size_t>(k)],
               SegmentColour::Dark);
    // The display as well: the rack shows what a complete repaint draws now.
    const QImage shown = gui.rack()->viewport()->grab().toImage();
    gui.rack()->fullPaint();
    QVERIFY(gui.rack()->viewport()->grab().toImage() == shown);
  }

  void aSmallRackScrollsAndItsPanelsFollow() {
    Gui gui("[VentanaEjecucion]\r\nVentPCX=0\r\n");  // stored: the default 320 × 240
    gui.start();
    gui.switchOn();
    RackView* rack = gui.rack();
    const QSize client = rack->viewport()->size();
    // The motor rack ends with slot 3: 3 · 100 + 312 is its last pixel column; without
    // analog modules it is 295 high.
    QCOMPARE(rack->horizontalScrollBar()->maximum(), 613 - client.width());
    QCOMPARE(rack->verticalScrollBar()->maximum(), 295 - client.height());

    gui.simulation().StoreSlot(2, kAnalogIn10V, 2);
    gui.tick();
    QCOMPARE(rack->verticalScrollBar()->maximum(), 416 - client.height());
    rack->horizontalScrollBar()->setValue(150);
    rack->verticalScrollBar()->setValue(40);
    QCOMPARE(rack->origin(), QPoint(20 - 150, 10 - 40));
    QCOMPARE(gui.rack()->inputPanel(2)->pos(), rack->origin() + QPoint(193 + 200, 282));
    // Clicks land where the picture is.
    gui.click(Qt::RightButton, kStartSwitch);
    QCOMPARE(gui.memory().inputImage[0] & 1, 1);
  }

  void theRackRemembersItsPlace() {
    Gui gui;
    MainWindow& w = gui.start();
    gui.switchOn();
    w.rackWindow()->move(33, 44);
    w.rackWindow()->resize(500, 300);
    QCOMPARE(w.settings().rack, (WindowPlace{33, 44, 500, 300}));
    w.rackWindow()->showMinimized();
    QCOMPARE(w.settings().rack, (WindowPlace{33, 44, 500, 300}));
  }

  // No place stored yet (first start): the rack opens at the top left corner
  // showing the CPU and every module without scrolling, but inside the MDI area.
  void theFirstRackShowsTheCpuAndItsModules() {
    const char* const settings[] = {
        nullptr,  // no settings file at all: the frame maximised
        "[VentanaPrincipal]\r\nAncho=1000\r\nAlto=700\r\nMaximizada=0\r\n",
    };
    for (const char* text : settings) {
      Gui gui(text);
      MainWindow& w = gui.start();
      gui.switchOn();
      RackWindow* rack = w.rackWindow();
      QCOMPARE(rack->pos(), QPoint(0, 0));
      QCOMPARE(gui.rack()->horizontalScrollBar()->maximum(), 0);
      QCOMPARE(gui.rack()->verticalScrollBar()->maximum(), 0);
      QVERIFY(QRect(QPoint(0, 0), w.mdiArea()->viewport()->size()).contains(rack->geometry()));
      // The place is recorded as the rack's own from now on.
      QCOMPARE(w.settings().rack, (WindowPlace{0, 0, rack->width(), rack->height()}));
    }

    // A small frame bounds the rack; the scroll bars show the rest.
    Gui small("[VentanaPrincipal]\r\nAncho=500\r\nAlto=350\r\nMaximizada=0\r\n");
    MainWindow& w = small.start();
    small.switchOn();
    QCOMPARE(w.rackWindow()->width(), w.mdiArea()->viewport()->width());
    QVERIFY(w.rackWindow()->height() <= w.mdiArea()->viewport()->height());
    QVERIFY(small.rack()->horizontalScrollBar()->maximum() > 0);
  }

  // Maximised, the rack keeps its normal place as the one to store; closed
  // while maximised, it comes back as the normal window it was.
  void aMaximisedRackStoresItsNormalPlace() {
    Gui gui;
    MainWindow& w = gui.start();
    gui.switchOn();
    w.rackWindow()->setGeometry(30, 40, 500, 320);
    w.rackWindow()->showMaximized();
    QVERIFY(w.rackWindow()->isMaximized());
    QCOMPARE(w.settings().rack, (WindowPlace{30, 40, 500, 320}));
    w.rackWindow()->close();
    QCOMPARE(w.settings().rack, (WindowPlace{30, 40, 500, 320}));
    gui.switchOn();
    QVERIFY(!w.rackWindow()->isMaximized());
    QCOMPARE(w.rackWindow()->geometry(), QRect(30, 40, 500, 320));
  }

  // The Pt 100 module has two channels, and its picture says so.
  void thePt100ModuleIsLabelledWithItsTwoChannels() {
    QFile art(QStringLiteral(":/art/AnalogInPt100.svg"));
    QVERIFY(art.open(QIODevice::ReadOnly));
    const QByteArray svg = art.readAll();
    QVERIFY(svg.contains(">AI 2<"));
    QVERIFY(svg.contains("AI 2 x Pt 100"));
    QVERIFY(!svg.contains("AI 4"));
  }

  void pointerAndDoubleClick() {
    Gui gui;
    gui.start();
    gui.switchOn();
    QWidget* viewport = gui.rack()->viewport();
    QTest::mouseMove(viewport, gui.rack()->origin() + kStartSwitch);
    QCOMPARE_NE(viewport->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(viewport, gui.rack()->origin() + QPoint(30, 30));
    QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);

    // The panels keep the arrow even while the rack shows the hand: a pointer that
    // jumps from a switch straight onto a panel brings no move over the rack.
    gui.simulation().StoreSlot(2, kAnalogIn10V, 2);
    gui.simulation().StoreSlot(3, kAnalogOut10V, 2);
    gui.tick();
    QTest::mouseMove(viewport, gui.rack()->origin() + kStartSwitch);
    QCOMPARE_NE(viewport->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(gui.rack()->inputPanel(2)->bar(0)->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(gui.rack()->outputPanel(3)->cursor().shape(), Qt::ArrowCursor);

    const int beeps = gui.services.beeps;
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier,
                       gui.rack()->origin() + QPoint(293 + 50, 200));
    QCOMPARE(gui.services.beeps, beeps + 1);
    QCOMPARE(gui.rack()->dialogSlot(), 1);
  }
};

ORVEX_GUI_TEST(RackWindowTest);

}  // namespace orvex::test

#include "rack_window_test.moc"
