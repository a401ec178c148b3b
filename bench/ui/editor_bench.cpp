// The program editor on a long block: opening a 5,000-line block (reading the
// file, colouring every line, laying out and painting the first screen) and
// typing one character into the middle of it (the edit, the line's colouring,
// the caret line in the title and the repaint). Run on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTextBlock>
#include <memory>

#include "ui/blocks/block_text_edit.h"
#include "ui/blocks/editor_frame.h"
#include "ui/blocks/file_editor.h"
#include "simulation/simulation.h"
#include "platform/host.h"
#include "support/ui/scripted_services.h"

namespace orvex {
namespace {

// The editors' frame without a main window.
class BenchFrame : public EditorFrame {
 public:
  BenchFrame() : simulation_(host_), font_(QStringLiteral("DejaVu Sans Mono"), 10) {}
  QWidget* frameWidget() override { return &mdi_; }
  Services& services() override { return services_; }
  Simulation& simulation() override { return simulation_; }
  Host& host() override { return host_; }
  QMdiArea* mdiArea() const override { return const_cast<QMdiArea*>(&mdi_); }
  const QFont& editorFont() const override { return font_; }
  void updateMenus() override {}

 private:
  Host host_;
  Simulation simulation_;
  ScriptedServices services_;
  QMdiArea mdi_;
  QFont font_;
};

// A block of 5,000 statements of every kind of field: labels, constants,
// comments and breakpoint markers.
QString WriteLongBlock(const QTemporaryDir& dir) {
  static const char* const kLines[] = {
      "M%1: U E 0.0 ;marcha", "UN M 10.7", "O A 1.0", "= A 4.0 ;@ motor", "L KF +100",
      "T MW 10",              "L KH 00FF", "SPB M%1", "L T 1",            "SE T 2",
  };
  QByteArray text;
  for (int i = 0; i < 5000; ++i) {
    QString line = QString::fromLatin1(kLines[i % 10]);
    line.replace(QStringLiteral("%1"), QStringLiteral("%1").arg(i % 1000, 3, 10, QLatin1Char('0')));
    text += line.toLatin1() + "\r\n";
  }
  const QString path = dir.filePath(QStringLiteral("LARGO.O01"));
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(text);
  return path;
}

void BM_OpenLongBlock(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = WriteLongBlock(dir);
  BenchFrame frame;
  for (auto _ : state) {
    auto editor = std::make_unique<FileEditor>(frame, path, QStringLiteral("LARGO.O01"));
    editor->resize(640, 480);
    editor->show();
    editor->repaint();
    QApplication::processEvents();
    state.PauseTiming();
    editor.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["lines"] = 5000;
}
BENCHMARK(BM_OpenLongBlock)->Unit(benchmark::kMillisecond);

void BM_TypeIntoLongBlock(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = WriteLongBlock(dir);
  BenchFrame frame;
  FileEditor editor(frame, path, QStringLiteral("LARGO.O01"));
  editor.resize(640, 480);
  editor.show();
  QApplication::processEvents();
  BlockTextEdit* edit = editor.edit();
  QTextCursor cursor(edit->document()->findBlockByNumber(2500));
  cursor.movePosition(QTextCursor::EndOfBlock);
  edit->setTextCursor(cursor);
  edit->setFocus();
  QApplication::processEvents();
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(edit, &release);
    edit->viewport()->repaint();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_TypeIntoLongBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvex

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
