// The timing-diagram window with the motor example: opening it from the menu,
// lanes chosen and removed, the rising edge drawn at its tick's x, pause, zoom,
// the cursor, the exports and the operands kept in the settings.
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "memory/plc_memory.h"
#include "gui_fixture.h"
#include "gui_test_class.h"
#include "platform/file_service.h"
#include "ui/platform/commands.h"
#include "trace/trace_export.h"
#include "ui/status/trace_diagram.h"
#include "ui/status/trace_window.h"

namespace orvex::test {
namespace {

TraceWindow* OpenDiagram(Gui& gui) {
  gui.window->onCommand(cmd::kTraceDiagram);
  QCoreApplication::processEvents();
  for (QMdiSubWindow* child : gui.window->mdiArea()->subWindowList())
    if (auto* trace = qobject_cast<TraceWindow*>(child)) return trace;
  return nullptr;
}

QString LaneNames(const TraceRecorder& recorder) {
  QStringList names;
  for (int lane = 0; lane < recorder.LaneCount(); ++lane)
    names << QString::fromStdString(TraceOperandName(recorder.Operand(lane)));
  return names.join(QLatin1Char(','));
}

bool IsInk(const QColor& c) { return c.blue() > 150 && c.red() < 100; }

// The first x from the plot's left edge at which row y shows the lane's ink.
int FirstInk(const QImage& image, int y) {
  for (int x = TraceLayout::kLabelWidth; x < image.width(); ++x)
    if (IsInk(image.pixelColor(x, y))) return x;
  return -1;
}

// A file service whose writes fail as on a full disk.
class FullDisk : public FileService {
 protected:
  bool WriteTemporary(const std::filesystem::path&, std::string_view, int& error) override {
    error = 28;  // ENOSPC
    return false;
  }
};

}  // namespace

class TraceWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theMenuCommandOpensOneWindow() {
    Gui gui;
    gui.start();
    QVERIFY(gui.action(cmd::kTraceDiagram)->isEnabled());
    TraceWindow* trace = OpenDiagram(gui);
    QVERIFY(trace);
    QCOMPARE(trace->windowTitle(), QStringLiteral("Diagrama de tiempos"));
    gui.window->onCommand(cmd::kTraceDiagram);
    QCOMPARE(gui.window->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(gui.window->mdiArea()->activeSubWindow(), trace);
  }

  void lanesAreChosenAndRemovedAsInAStatusCell() {
    Gui gui;
    gui.start();
    TraceWindow* trace = OpenDiagram(gui);
    const TraceRecorder& recorder = trace->diagram()->recorder();
    for (const OperandRef& ref : {OperandRef{OperandKind::E, 0, 1}, OperandRef{OperandKind::MW, 10, 0},
                                  OperandRef{OperandKind::DW, 10, 3}, OperandRef{OperandKind::T, 5, 0}}) {
      trace->chooseOperand(ref);
      trace->addChosen();
    }
    QCOMPARE(LaneNames(recorder), QStringLiteral("E 0.1,MW 10,DW 10.3,T 5"));
    // Beyond the kind's range the selector holds at its maximum.
    trace->chooseOperand({OperandKind::E, 999, 9});
    QCOMPARE(TraceOperandName(trace->chosenOperand()), TraceOperandName(ClampOperand({OperandKind::E, 999, 7})));

    // A click on a lane's label selects it for removal.
    QTest::mouseClick(trace->diagram(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(20, TraceLayout::LaneTop(1) + TraceLayout::kLaneHeight / 2));
    QCOMPARE(trace->diagram()->selectedLane(), 1);
    trace->removeSelected();
    QCOMPARE(LaneNames(recorder), QStringLiteral("E 0.1,DW 10.3,T 5"));
    QCOMPARE(trace->diagram()->selectedLane(), -1);

    // At the lane limit Añadir beeps and adds nothing.
    trace->chooseOperand({OperandKind::M, 0, 0});
    while (recorder.LaneCount() < kTraceMaxLanes) trace->addChosen();
    const int beeps = gui.services.beeps;
    trace->addChosen();
    QCOMPARE(gui.services.beeps, beeps + 1);
    QCOMPARE(recorder.LaneCount(), kTraceMaxLanes);
  }

  // The motor's output rises in the pass after the start switch is set: the
  // grab shows the lane low before that tick's x and high from it on.
  void theRisingEdgeIsDrawnAtItsTick() {
    Gui gui;
    gui.start();
    gui.switchOn();
    TraceWindow* trace = OpenDiagram(gui);
    TraceDiagram* diagram = trace->diagram();
    trace->chooseOperand({OperandKind::E, 0, 0});
    trace->addChosen();
    trace->chooseOperand({OperandKind::A, 1, 0});
    trace->addChosen();
    gui.tick(12);
    const uint32_t edge = diagram->recorder().NextTick();
    gui.click(Qt::RightButton, kStartSwitch);
    gui.tick(20);
    QCOMPARE(diagram->recorder().ValueAt(1, edge - 1).value, int16_t{0});
    QCOMPARE(diagram->recorder().ValueAt(1, edge).value, int16_t{1});

    const QImage image = diagram->grab().toImage();
    const int top = TraceLayout::LaneTop(1);
    const int yHigh = top + TraceLayout::kBitInset;
    const int yLow = top + TraceLayout::kLaneHeight - TraceLayout::kBitInset;
    const int x = static_cast<int>(std::lround(diagram->xOfTick(edge)));
    QVERIFY2(std::abs(FirstInk(image, yHigh) - x) <= 1,
             qPrintable(QStringLiteral("high from x %1, edge at %2").arg(FirstInk(image, yHigh)).arg(x)));
    QVERIFY(IsInk(image.pixelColor(x - 4, yLow)));
    QVERIFY(!IsInk(image.pixelColor(x + 4, yLow)));
    QVERIFY(IsInk(image.pixelColor(x + 4, yHigh)));
    // Once the history fills the plot, the view ends at the newest sample and
    // the lanes scroll with every tick.
    gui.tick(static_cast<int>(diagram->visibleTicks()));
    const double before = diagram->xOfTick(edge);
    gui.tick(3);
    QCOMPARE(diagram->xOfTick(edge), before - 3 * diagram->pixelsPerTick());
  }

  void pauseZoomAndCursor() {
    Gui gui;
    gui.start();
    gui.switchOn();
    TraceWindow* trace = OpenDiagram(gui);
    TraceDiagram* diagram = trace->diagram();
    trace->chooseOperand({OperandKind::A, 1, 0});
    trace->addChosen();
    gui.tick(40);

    trace->setPaused(true);
    const uint32_t end = diagram->viewEnd();
    gui.tick(10);
    QCOMPARE(diagram->viewEnd(), end);
    QCOMPARE(diagram->recorder().NextTick(), end + 10);
    trace->setPaused(false);
    QCOMPARE(diagram->viewEnd(), end + 10);

    const double pixels = diagram->pixelsPerTick();
    trace->zoom(1);
    QCOMPARE(diagram->pixelsPerTick(), pixels * 2);
    trace->zoom(-3);
    QCOMPARE(diagram->pixelsPerTick(), pixels / 4);
    trace->zoom(100);
    QCOMPARE(diagram->pixelsPerTick(), TraceDiagram::kMaxPixelsPerTick);
    trace->zoom(-2);

    // A click in the plot puts the cursor on the tick under it.
    const uint32_t tick = diagram->viewEnd() - 5;
    QTest::mouseClick(diagram, Qt::LeftButton, Qt::NoModifier,
                      QPoint(static_cast<int>(diagram->xOfTick(tick)) + 1, TraceLayout::LaneTop(0) + 5));
    QCOMPARE(diagram->cursorTick(), std::optional<uint32_t>(tick));
    QCOMPARE(trace->cursorLabel()->text(),
             QStringLiteral("t = ") + QString::fromStdString(TraceTimeLabel(int64_t{tick} * kTraceTickMs)));
  }

  void exportsByTheFileNamesExtension() {
    Gui gui;
    gui.start();
    gui.switchOn();
    TraceWindow* trace = OpenDiagram(gui);
    trace->chooseOperand({OperandKind::A, 1, 0});
    trace->addChosen();
    gui.click(Qt::RightButton, kStartSwitch);
    gui.tick(30);

    struct Case {
      const char* name;
      QByteArray start;
    };
    for (const Case& c : {Case{"diagrama.vcd", "$version"}, Case{"diagrama.svg", "<?xml"},
                          Case{"diagrama.PNG", "\x89PNG"}}) {
      const QString path = gui.dir.filePath(QString::fromLatin1(c.name));
      gui.services.paths.push_back(path);
      trace->exportDiagram();
      QFile file(path);
      QVERIFY2(file.open(QIODevice::ReadOnly), c.name);
      QVERIFY2(file.readAll().startsWith(c.start), c.name);
    }
    QCOMPARE(gui.services.fileRequests.back().filters,
             (QStringList{QStringLiteral("Diagrama VCD (*.vcd)"), QStringLiteral("Diagrama SVG (*.svg)"),
                          QStringLiteral("Imagen PNG (*.png)")}));
    QVERIFY(gui.services.fileRequests.back().save);
    QVERIFY(gui.services.boxes.empty());

    // A cancelled dialog writes nothing; a name without a known extension and a
    // failed write are reported, the old file kept.
    gui.services.paths.push_back(QString());
    trace->exportDiagram();
    QVERIFY(gui.services.boxes.empty());
    gui.services.paths.push_back(gui.dir.filePath(QStringLiteral("diagrama.txt")));
    trace->exportDiagram();
    QCOMPARE(gui.services.boxes.size(), size_t{1});
    QVERIFY(!QFileInfo::exists(gui.dir.filePath(QStringLiteral("diagrama.txt"))));

    const QString vcd = gui.dir.filePath(QStringLiteral("diagrama.vcd"));
    const qint64 size = QFileInfo(vcd).size();
    FullDisk full;
    const ScopedFileService failing(full);
    gui.tick(5);
    gui.services.paths.push_back(vcd);
    trace->exportDiagram();
    QCOMPARE(gui.services.boxes.size(), size_t{2});
    QCOMPARE(gui.services.boxes.back().caption, QStringLiteral("ERROR"));
    QVERIFY(gui.services.boxes.back().text.contains(vcd));
    QCOMPARE(QFileInfo(vcd).size(), size);
  }

  // The operands and the window's place are kept in a section of their own and
  // come back when the diagram is opened at the next start.
  void theOperandsAreKeptInTheSettings() {
    QByteArray settings;
    {
      Gui gui;
      gui.start();
      TraceWindow* trace = OpenDiagram(gui);
      for (const OperandRef& ref : {OperandRef{OperandKind::A, 1, 0}, OperandRef{OperandKind::T, 5, 0},
                                    OperandRef{OperandKind::DW, 10, 3}}) {
        trace->chooseOperand(ref);
        trace->addChosen();
      }
      trace->setGeometry(20, 30, 640, 300);
      gui.window->close();
      const ProfileFile saved = gui.savedProfile();
      QCOMPARE(saved.GetInt(kTraceSection, "Operandos", 0), 3);
      QCOMPARE(saved.GetInt(kTraceSection, "DiagramaW", 0), 640);
      QFile file(gui.settingsPath);
      QVERIFY(file.open(QIODevice::ReadOnly));
      settings = file.readAll();
    }
    // A broken entry is skipped, not fatal.
    settings.replace("Operandos=3", "Operandos=4\r\nOperando4=QQ 1");
    Gui gui(settings.constData());
    gui.start();
    TraceWindow* trace = OpenDiagram(gui);
    QCOMPARE(LaneNames(trace->diagram()->recorder()), QStringLiteral("A 1.0,T 5,DW 10.3"));
    QCOMPARE(trace->geometry(), QRect(20, 30, 640, 300));
  }

  // The diagram keeps its texts laid out from paint to paint: after a change
  // of font it must draw them anew, as a diagram made with that font does.
  void theTextsFollowAFontChange() {
    PlcMemory mem;
    TraceRecorder recorder;
    recorder.Start({{OperandKind::MW, 0, 0}, {OperandKind::E, 0, 0}});
    for (int t = 0; t < 200; ++t) {
      mem.flagArea[1] = static_cast<uint8_t>(t / 20);
      recorder.Sample(mem);
    }
    const auto picture = [&recorder](const QFont& font, const QFont* before) {
      TraceDiagram diagram(recorder);
      diagram.resize(700, 200);
      diagram.setFont(before ? *before : font);
      diagram.setCursorTick(150);
      QImage image = diagram.picture();
      if (before) {
        diagram.setFont(font);
        image = diagram.picture();
      }
      return image;
    };
    QFont small = QApplication::font(), large = QApplication::font();
    small.setPixelSize(9);
    large.setPixelSize(16);
    QVERIFY(picture(small, nullptr) != picture(large, nullptr));
    QVERIFY(picture(large, &small) == picture(large, nullptr));
  }
};

ORVEX_GUI_TEST(TraceWindowTest);

}  // namespace orvex::test

#include "trace_window_test.moc"
