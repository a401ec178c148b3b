// The window "Proceso": the program's own scene opening with the rack, every
// shipped scene drawn and its operator elements worked with the mouse, hover
// texts, the accident list and the red flash, the fault menu, a malformed file's
// message, and the place and last scene kept in the settings.
#include <QClipboard>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>

#include "gui_fixture.h"
#include "platform/file_service.h"
#include "gui_test_class.h"
#include "scene/scene_link.h"
#include "ui/platform/commands.h"
#include "ui/scene/scene_view.h"
#include "ui/scene/scene_window.h"

namespace orvex::test {
namespace {

SceneWindow* SceneWindowOf(Gui& gui) {
  for (QMdiSubWindow* child : gui.window->mdiArea()->subWindowList())
    if (auto* scene = qobject_cast<SceneWindow*>(child)) return scene;
  return nullptr;
}

// Opens a scene through Simulación → Proceso… and its file dialog.
SceneWindow* OpenScene(Gui& gui, const QString& path) {
  gui.services.paths.push_back(path);
  gui.window->onCommand(cmd::kProcessScene);
  QCoreApplication::processEvents();
  return SceneWindowOf(gui);
}

QPoint CentreOf(SceneView* view, int element) { return view->cellRect(element).center().toPoint(); }

void Press(SceneView* view, int element) {
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, CentreOf(view, element));
}
void Release(SceneView* view, int element) {
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, CentreOf(view, element));
}

// The share of a cell's pixels that are not the white of the background.
double Inked(const QImage& image, const QRect& cell) {
  int inked = 0;
  for (int y = cell.top(); y <= cell.bottom(); y += 2)
    for (int x = cell.left(); x <= cell.right(); x += 2)
      if (image.pixelColor(x, y) != QColor(Qt::white)) ++inked;
  return 4.0 * inked / (cell.width() * cell.height());
}

// A file service whose writes fail as on a full disk.
class FullDisk : public FileService {
 protected:
  bool WriteTemporary(const std::filesystem::path&, std::string_view, int& error) override {
    error = 28;  // ENOSPC
    return false;
  }
};

const char* const kShippedScenes[] = {"motor/MOTOR", "deposito/DEPOSITO", "puerta/PUERTA",
                                      "ascensor/ASCENSOR", "parking/PARKING", "semaforo/SEMAFORO"};

bool RedCell(const QImage& image, const QRect& cell) {
  return IsRed(image.pixelColor(cell.left() + 12, cell.top() + 12));
}

}  // namespace

class SceneWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theProgramsSceneOpensWithTheRackAndItsButtonsDriveIt() {
    Gui gui;
    gui.addScene();
    gui.start();
    QVERIFY(gui.action(cmd::kProcessScene)->isEnabled());
    gui.switchOn();
    SceneWindow* window = SceneWindowOf(gui);
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Proceso: Cinta transportadora"));
    QCOMPARE(gui.window->mdiArea()->activeSubWindow(), window);
    SceneView* view = window->view();
    const Scene& scene = window->scene();
    const int start = scene.Find("marcha"), belt = scene.Find("cinta");

    // Held down, the start button reaches the program one tick later and the
    // belt starts; released, the program keeps the motor on itself.
    Press(view, start);
    QVERIFY(scene.Elements()[start].operated);
    gui.tick(2);
    QCOMPARE(gui.memory().inputImage[0] & 1, 1);
    QCOMPARE(gui.memory().outputImage[1] & 1, 1);
    Release(view, start);
    QVERIFY(!scene.Elements()[start].operated);
    gui.tick(20);
    QCOMPARE(gui.memory().inputImage[0] & 1, 0);
    QVERIFY(scene.Elements()[belt].velocity > 0.99);

    // A click on the belt puts a box at its start, and the box rides along.
    Press(view, belt);
    Release(view, belt);
    QCOMPARE(scene.Elements()[belt].boxes.size(), size_t{1});
    const double was = scene.Elements()[belt].boxes[0].at;
    gui.tick(4);
    QCOMPARE(scene.Elements()[belt].boxes[0].at, was + 0.1);
    QVERIFY(gui.services.boxes.empty());
  }

  // Each shipped scene is drawn in every cell, and every operator element takes
  // the mouse as its kind does.
  void everyShippedSceneIsShownAndWorked_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    for (const char* scene : kShippedScenes) {
      const QString file = QString::fromLatin1(scene);
      const QString title = file.startsWith("motor")      ? QStringLiteral("Cinta transportadora")
                            : file.startsWith("ascensor") ? QStringLiteral("Ascensor de tres plantas")
                                                          : QString();
      QTest::newRow(scene) << file << title;
    }
  }
  void everyShippedSceneIsShownAndWorked() {
    QFETCH(QString, file);
    QFETCH(QString, title);
    Gui gui;
    gui.start();
    SceneWindow* window = OpenScene(gui, QStringLiteral(ORVEX_SOURCE_DIR "/examples/") + file + ".scene.json");
    QVERIFY2(window, gui.services.boxes.empty() ? "" : qPrintable(gui.services.boxes.back().text));
    if (!title.isEmpty()) QCOMPARE(window->windowTitle(), QStringLiteral("Proceso: ") + title);
    window->resize(900, 700);
    SceneView* view = window->view();
    Scene& scene = window->scene();
    const QImage image = view->grab().toImage();
    for (int i = 0; i < static_cast<int>(scene.Elements().size()); ++i)
      QVERIFY2(Inked(image, view->cellRect(i).toRect()) > 0.05, scene.Elements()[i].name.c_str());

    for (int i = 0; i < static_cast<int>(scene.Elements().size()); ++i) {
      const SceneElement& e = scene.Elements()[i];
      const bool operated = e.operated;
      const size_t boxes = e.boxes.size();
      const int waiting = e.waiting;
      Press(view, i);
      switch (e.kind) {
        case ElementKind::Button:  // held
          QVERIFY(e.operated);
          Release(view, i);
          QVERIFY(!e.operated);
          break;
        case ElementKind::Selector:
        case ElementKind::EmergencyStop:
        case ElementKind::Door:  // a click turns it, latches it or puts an obstacle in
          Release(view, i);
          QCOMPARE(e.operated, !operated);
          break;
        case ElementKind::Conveyor:
          Release(view, i);
          QCOMPARE(e.boxes.size(), boxes + 1);
          break;
        case ElementKind::CarLane:
          Release(view, i);
          QCOMPARE(e.waiting, waiting + 1);
          break;
        default:  // not the operator's
          Release(view, i);
          QCOMPARE(e.operated, operated);
          break;
      }
    }
  }

  void hoveringShowsOperandsAndState() {
    Gui gui;
    gui.start();
    SceneWindow* window = OpenScene(gui, QStringLiteral(ORVEX_SOURCE_DIR "/examples/motor/MOTOR.scene.json"));
    const Scene& scene = window->scene();
    SceneView* view = window->view();
    QCOMPARE(view->hoverText(scene.Find("marcha")),
             QStringLiteral("marcha: Pulsador de marcha\nE 0.0\nsuelto, entrada 0"));
    QVERIFY(view->hoverText(scene.Find("cinta")).contains(QStringLiteral("A 1.0, A 1.1\nvelocidad 0 %")));
    QCOMPARE(view->elementAt(QPointF(-5, -5)), -1);
    QCOMPARE(view->hoverText(-1), QString());
  }

  // An accident flashes its element red and adds a line with the controller
  // time; the list keeps it after the cause has gone.
  void anAccidentFlashesAndIsListed() {
    Gui gui;
    gui.addScene();
    gui.start();
    gui.switchOn();
    SceneWindow* window = SceneWindowOf(gui);
    QVERIFY(window);
    SceneView* view = window->view();
    const int belt = window->scene().Find("cinta");
    gui.memory().outputImage[1] |= 0x03;  // forward and reverse at once
    gui.tick();
    QCOMPARE(window->accidentList()->count(), 1);
    QVERIFY(window->accidentList()->item(0)->text().startsWith(QStringLiteral("0,10 s  cinta: ")));
    const QRect cell = view->cellRect(belt).toRect();
    // Four times a second, in controller time: red, then pale, then red again.
    bool red = false, pale = false;
    for (int i = 0; i < 10; ++i) {
      gui.memory().outputImage[1] |= 0x03;
      gui.tick();
      (RedCell(view->grab().toImage(), cell) ? red : pale) = true;
    }
    QVERIFY(red && pale);
    QCOMPARE(window->accidentList()->count(), 1);
  }

  void theContextMenuSetsAFaultThatFits() {
    Gui gui;
    gui.addScene();
    gui.start();
    gui.switchOn();
    SceneWindow* window = SceneWindowOf(gui);
    Scene& scene = window->scene();
    const int cell = scene.Find("fotocelula"), belt = scene.Find("cinta");
    std::unique_ptr<QMenu> menu(window->view()->faultMenu(cell, nullptr));
    QStringList enabled;
    QAction* stuck = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      if (action->isEnabled()) enabled << action->text();
      if (action->text() == QStringLiteral("Fijo a 1")) stuck = action;
    }
    QCOMPARE(enabled, (QStringList{"Sin fallo", "Fijo a 0", "Fijo a 1", "Intermitente"}));
    stuck->trigger();
    gui.tick(2);
    QCOMPARE(gui.memory().inputImage[0] & 0x04, 0x04);
    QVERIFY(window->view()->hoverText(cell).endsWith(QStringLiteral("fallo: fijo a 1")));

    std::unique_ptr<QMenu> beltMenu(window->view()->faultMenu(belt, nullptr));
    for (QAction* action : beltMenu->actions())
      if (action->text() == QStringLiteral("Fijo a 1")) QVERIFY(!action->isEnabled());
      else if (action->text() == QStringLiteral("Atascado")) QVERIFY(action->isEnabled());
  }

  void theDrawingIsExportedAsPng() {
    Gui gui;
    gui.start();
    SceneWindow* window = OpenScene(gui, QStringLiteral(ORVEX_SOURCE_DIR "/examples/motor/MOTOR.scene.json"));
    const QString path = gui.dir.filePath(QStringLiteral("cinta.png"));
    gui.services.paths.push_back(path);
    window->exportPicture();
    QCOMPARE(gui.services.fileRequests.back().filters, QStringList{QStringLiteral("Imagen PNG (*.png)")});
    QVERIFY(gui.services.fileRequests.back().save);
    const QImage written(path);
    QCOMPARE(written.size(), window->view()->size());
    QCOMPARE(written, window->view()->picture(window->view()->size()).convertToFormat(written.format()));

    // Edición → Copiar, with the window active, puts the same picture on the clipboard.
    QVERIFY(gui.action(cmd::kCopy)->isEnabled());
    gui.window->onCommand(cmd::kCopy);
    QCOMPARE(QGuiApplication::clipboard()->image().size(), window->view()->size());

    FullDisk full;
    const ScopedFileService failing(full);
    QVERIFY(!window->writePicture(gui.dir.filePath(QStringLiteral("otra.png"))));
    QCOMPARE(gui.services.boxes.size(), size_t{1});
    QVERIFY(gui.services.boxes[0].text.startsWith(QStringLiteral("No se puede escribir el fichero\r\n")));
  }

  // The README's pictures of the shipped scenes, written only when
  // ORVEX_SCENE_PICTURES names a folder (scripts/scene_pictures.sh): each with a
  // box on its belts and a car in its lanes, so that the moving parts show.
  void picturesForTheReadme() {
    const QString folder = qEnvironmentVariable("ORVEX_SCENE_PICTURES");
    if (folder.isEmpty()) QSKIP("ORVEX_SCENE_PICTURES names no folder");
    Gui gui;
    gui.start();
    for (const char* scene : kShippedScenes) {
      SceneWindow* window =
          OpenScene(gui, QStringLiteral(ORVEX_SOURCE_DIR "/examples/") + QString::fromLatin1(scene) + ".scene.json");
      QVERIFY(window);
      Scene& model = window->scene();
      for (int i = 0; i < static_cast<int>(model.Elements().size()); ++i)
        if (model.Elements()[i].kind == ElementKind::Conveyor || model.Elements()[i].kind == ElementKind::CarLane)
          model.Press(i);
      window->setGeometry(0, 0, 700, 560);
      QCoreApplication::processEvents();
      const QString name = QString::fromLatin1(scene).section(QLatin1Char('/'), 0, 0);
      QVERIFY(window->writePicture(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
  }

  void aMalformedSceneShowsItsMessage() {
    Gui gui;
    gui.start();
    const QString path = gui.dir.filePath(QStringLiteral("MALA.scene.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\"title\": \"x\", \"elements\": [\n  {\"kind\": \"motor\", \"name\": \"m\", \"forward\": \"E 0.4\"}\n]}\n");
    file.close();
    QVERIFY(!OpenScene(gui, path));
    QCOMPARE(gui.services.boxes.size(), size_t{1});
    QCOMPARE(gui.services.boxes[0].caption, QStringLiteral("ERROR"));
    QVERIFY2(gui.services.boxes[0].text.contains(QStringLiteral("MALA.scene.json:2:")) &&
                 gui.services.boxes[0].text.contains(QStringLiteral("elemento «m»")),
             qPrintable(gui.services.boxes[0].text));

    // A missing file is a message too.
    QVERIFY(!OpenScene(gui, gui.dir.filePath(QStringLiteral("NADA.scene.json"))));
    QCOMPARE(gui.services.boxes.size(), size_t{2});
  }

  // Closing detaches the scene; its place and the file are kept, and the next
  // choice starts at that file.
  void thePlaceAndTheLastSceneAreKept() {
    Gui gui;
    gui.start();
    const QString path = QStringLiteral(ORVEX_SOURCE_DIR "/examples/motor/MOTOR.scene.json");
    SceneWindow* window = OpenScene(gui, path);
    QVERIFY(window);
    window->setGeometry(30, 40, 500, 400);
    window->close();
    QCoreApplication::processEvents();
    QVERIFY(!SceneWindowOf(gui));
    gui.window->close();
    gui.window.reset();
    const ProfileFile saved = gui.savedProfile();
    QCOMPARE(saved.GetInt(kSceneSection, "ProcesoX", -1), 30);
    QCOMPARE(saved.GetInt(kSceneSection, "ProcesoW", -1), 500);
    QCOMPARE(QString::fromStdString(saved.GetString(kSceneSection, "Escena", "")), path);

    gui.start();
    window = OpenScene(gui, path);
    QVERIFY(window);
    QCOMPARE(gui.services.fileRequests.back().start, path);
    QCOMPARE(window->geometry(), QRect(30, 40, 500, 400));
  }
};

ORVEX_GUI_TEST(SceneWindowTest);

}  // namespace orvex::test

#include "scene_window_test.moc"
