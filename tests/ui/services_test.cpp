// The desktop services as the program shows them: the real message box.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "platform/host.h"
#include "platform/ui/services.h"

namespace orvex::test {

class ServicesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The window manager cuts a title wider than the box, and an error report's
  // caption carries the block and line that failed.
  void aMessageBoxIsWideEnoughForItsCaption() {
    QtServices services;
    const QString caption = QStringLiteral("Error 16 en línea nº: 3 del módulo OB1");
    int width = 0;
    int captionWidth = 0;
    QString text;
    bool shown = false;
    // Looks for the box until it is up; a box that never shows ends the wait at
    // once with a failure instead of hanging until the test's time-out.
    QTimer poll;
    int tries = 0;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        if (++tries < 300) return;
        poll.stop();
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* other = qobject_cast<QMessageBox*>(w)) other->reject();
        return;
      }
      poll.stop();
      shown = true;
      width = box->width();
      QFont bold = box->font();
      bold.setBold(true);
      captionWidth = QFontMetrics(bold).horizontalAdvance(caption);
      text = box->text();
      box->buttons().front()->click();
    });
    poll.start();
    const int answer = services.messageBox(
        nullptr, QStringLiteral("      : SPA = M1\r\n\r\nTiempo de ciclo excedido"), caption,
        mb::kOk);
    poll.stop();
    QVERIFY2(shown, "the box was not shown");
    QCOMPARE(answer, mb::kIdOk);
    QCOMPARE(text, QStringLiteral("      : SPA = M1\n\nTiempo de ciclo excedido"));
    // Room for the caption and the title bar's icon and buttons beside it.
    QVERIFY2(width >= captionWidth + 100,
             qPrintable(QStringLiteral("%1 < %2 + 100").arg(width).arg(captionWidth)));
  }
};

int RunServicesTests(int argc, char** argv) {
  ServicesTest test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace orvex::test

#include "services_test.moc"
