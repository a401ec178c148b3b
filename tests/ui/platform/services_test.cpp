// The desktop services as the program shows them: the real message box.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QCheckBox>
#include <QSpinBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <functional>

#include "gui_test_class.h"
#include "platform/host.h"
#include "ui/platform/services.h"
#include "ui/platform/spanish_locale.h"

namespace orvex::test {
namespace {


// Shows a box through services and hands it to inspect once it is up, then
// presses its first button. A box that never shows ends the wait after a few
// seconds with shown false, instead of hanging until the test's time-out.
struct ShownBox {
  bool shown = false;
  int answer = 0;
};
ShownBox ShowBox(QtServices& services, const QString& text, const QString& caption,
                 unsigned style, const std::function<void(QMessageBox&)>& inspect) {
  ShownBox result;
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
    result.shown = true;
    inspect(*box);
    box->buttons().front()->click();
  });
  poll.start();
  result.answer = services.messageBox(nullptr, text, caption, style);
  return result;
}

// Runs show while polling for the modal dialog it opens; inspect looks at the
// dialog once it is up and then closes it. A dialog that never shows ends the
// wait after a few seconds with false instead of hanging the test.
bool WhenDialogShown(const std::function<void()>& show, const std::function<void(QDialog&)>& inspect) {
  bool shown = false;
  QTimer poll;
  int tries = 0;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      if (++tries < 300) return;
      poll.stop();
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* other = qobject_cast<QDialog*>(w)) other->reject();
      return;
    }
    poll.stop();
    shown = true;
    inspect(*dialog);
  });
  poll.start();
  show();
  return shown;
}

const QString kReport = QStringLiteral("      : SPA = M1\r\n\r\nTiempo de ciclo excedido");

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
    const ShownBox box = ShowBox(services, kReport, caption, mb::kOk, [&](QMessageBox& shown) {
      width = shown.width();
      QFont bold = shown.font();
      bold.setBold(true);
      captionWidth = QFontMetrics(bold).horizontalAdvance(caption);
      text = shown.text();
    });
    QVERIFY2(box.shown, "the box was not shown");
    QCOMPARE(box.answer, mb::kIdOk);
    QCOMPARE(text, QStringLiteral("      : SPA = M1\n\nTiempo de ciclo excedido"));
    // Room for the caption and the title bar's icon and buttons beside it.
    QVERIFY2(width >= captionWidth + 100,
             qPrintable(QStringLiteral("%1 < %2 + 100").arg(width).arg(captionWidth)));
  }

  // What is typed stays in view: in the search dialog no field of the replace
  // dialog lies over the find field, and each dialog shows its own fields.
  void theSearchDialogsShowWhatIsTyped() {
    for (const bool replace : {false, true}) {
      QtServices services;
      FindRequest request;
      request.replace = QStringLiteral("M 9.0");
      bool ok = false;
      int fields = 0;
      int boxes = 0;
      QString overlaps;
      const bool shown = WhenDialogShown(
          [&] { ok = services.findText(nullptr, replace, request); },
          [&](QDialog& dialog) {
            QList<QWidget*> visible;
            for (QWidget* w : dialog.findChildren<QWidget*>()) {
              if (!w->isVisible()) continue;
              if (qobject_cast<QLineEdit*>(w)) ++fields;
              if (qobject_cast<QCheckBox*>(w)) ++boxes;
              if (qobject_cast<QLineEdit*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w))
                visible.append(w);
            }
            for (QWidget* a : visible)
              for (QWidget* b : visible)
                if (a < b && a->geometry().intersects(b->geometry()))
                  overlaps += QStringLiteral("%1 over %2; ").arg(a->metaObject()->className(),
                                                                 b->metaObject()->className());
            // Typed where the dialog puts the caret.
            if (QWidget* focus = dialog.focusWidget())
              QTest::keyClicks(focus, QStringLiteral("E 0.0"));
            dialog.accept();
          });
      QVERIFY(shown);
      QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps));
      QVERIFY(ok);
      QCOMPARE(fields, replace ? 2 : 1);
      QCOMPARE(boxes, replace ? 3 : 1);
      QCOMPARE(request.find, QStringLiteral("E 0.0"));
      QCOMPARE(request.replace, QStringLiteral("M 9.0"));
    }
  }

  // Qt speaks Spanish whatever the process's locale (the tests run under C, set
  // up as the program is): the file dialog's words and types, dates and sizes.
  // The C library's numbers keep the point, and the environment is left as it
  // was.
  void qtSpeaksSpanishWhileNumbersKeepThePoint() {
    QCOMPARE(QLocale::system().language(), QLocale::Spanish);
    QCOMPARE(QLocale::system().territory(), QLocale::Spain);
    QCOMPARE(QLocale().language(), QLocale::Spanish);
    QCOMPARE(QLocale::system().toString(QDate(2026, 12, 24), QLocale::ShortFormat),
             QStringLiteral("24/12/26"));
    QVERIFY2(QLocale::system().formattedDataSize(1536).contains(QLatin1Char(',')),
             qPrintable(QLocale::system().formattedDataSize(1536)));
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    // The file list's type of a folder, which Qt's own translations lack.
    QCOMPARE(QFileIconProvider().type(QFileInfo(QStringLiteral(ORVEX_SOURCE_DIR))),
             QStringLiteral("Carpeta"));

    QCOMPARE(*std::localeconv()->decimal_point, '.');
    char number[16];
    std::snprintf(number, sizeof number, "%.3f", 12.5);
    QCOMPARE(QByteArray(number), QByteArray("12.500"));

    const QByteArray all = qgetenv("LC_ALL");
    const bool hadTime = qEnvironmentVariableIsSet("LC_TIME");
    const QByteArray time = qgetenv("LC_TIME");
    qputenv("LC_ALL", "C");
    qunsetenv("LC_TIME");
    UseSpanishSystemLocale();
    QCOMPARE(qgetenv("LC_ALL"), QByteArray("C"));
    QVERIFY(!qEnvironmentVariableIsSet("LC_TIME"));
    all.isNull() ? qunsetenv("LC_ALL") : qputenv("LC_ALL", all);
    if (hadTime) qputenv("LC_TIME", time);
  }

  // The system print dialog prints one copy, whatever its copies box says.
  void thePrintDialogKeepsOneCopy() {
    QtServices services;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir::temp().filePath(QStringLiteral("orvex-copies.pdf")));
    bool chosen = false;
    bool copiesLocked = false;
    const bool shown = WhenDialogShown([&] { chosen = services.choosePrinter(nullptr, printer); },
                                       [&](QDialog& dialog) {
                                         if (auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies"))) {
                                           copiesLocked = !copies->isEnabled();
                                           copies->setValue(3);
                                         }
                                         dialog.accept();
                                       });
    QVERIFY2(shown, "the print dialog was not shown");
    QVERIFY(chosen);
    QCOMPARE(printer.copyCount(), 1);
    QVERIFY(copiesLocked);
  }

  // An error report's statement line is set in a fixed-width font with its
  // blanks kept; the error text below it keeps the box's font.
  void theStatementLineOfAReportIsInAFixedWidthFont() {
    QtServices services;
    QString html;
    const ShownBox box =
        ShowBox(services, kReport + QStringLiteral(" <&>"), QStringLiteral("Error 16"),
                mb::kOk | mb::kFixedFirstLine, [&](QMessageBox& shown) {
                  QCOMPARE(shown.textFormat(), Qt::RichText);
                  html = shown.text();
                });
    QVERIFY2(box.shown, "the box was not shown");
    QTextDocument doc;
    doc.setHtml(html);
    QCOMPARE(doc.toPlainText(), QStringLiteral("      : SPA = M1\n\nTiempo de ciclo excedido <&>"));
    // The first fragment is the statement; the error text is a fragment of its own.
    QTextCharFormat statement, message;
    for (QTextBlock b = doc.begin(); b != doc.end(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        if (it.fragment().text().contains(QStringLiteral("SPA"))) statement = it.fragment().charFormat();
        if (it.fragment().text().contains(QStringLiteral("Tiempo"))) message = it.fragment().charFormat();
      }
    const QFontMetrics metrics(statement.font());
    QVERIFY2(metrics.horizontalAdvance(QLatin1Char('i')) == metrics.horizontalAdvance(QLatin1Char('M')),
             qPrintable(statement.font().family()));
    const QFontMetrics messageMetrics(message.font());
    QVERIFY(messageMetrics.horizontalAdvance(QLatin1Char('i')) !=
            messageMetrics.horizontalAdvance(QLatin1Char('M')));
  }
};

}  // namespace

ORVEX_GUI_TEST(ServicesTest);

}  // namespace orvex::test

#include "services_test.moc"
