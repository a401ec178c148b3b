// The font dialog as the program shows it: it starts from the font in use, and
// OK without a change gives back the font unchanged, down to the values the
// settings file keeps.
#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QListView>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "gui_fixture.h"
#include "gui_test_class.h"

namespace orvex::test {

namespace {

// Waits for the font dialog, lets look run on it, then presses OK. A dialog
// that never shows ends the wait with shown false instead of hanging.
class DialogAcceptor {
 public:
  explicit DialogAcceptor(std::function<void(QFontDialog&)> look) : look_(std::move(look)) {
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      if (!dialog) {
        if (++tries_ > 300) poll_.stop();
        return;
      }
      poll_.stop();
      shown = true;
      if (look_) look_(*dialog);
      dialog->accept();
    });
    poll_.start();
  }
  bool shown = false;

 private:
  std::function<void(QFontDialog&)> look_;
  QTimer poll_;
  int tries_ = 0;
};

// The scripted services with the real font dialog, accepted as it opens.
class RealFontDialog : public ScriptedServices {
 public:
  bool chooseFont(QWidget* owner, QFont& font) override {
    ++fontRequests;
    DialogAcceptor accept(nullptr);
    const bool ok = qt.chooseFont(owner, font);
    dialogShown = dialogShown && accept.shown;
    return ok;
  }
  QtServices qt;
  bool dialogShown = true;
};

struct StoredFont {
  const char* face;
  int height;
};

// Faces of fonts-dejavu-core, which the set-up installs, and one that no system has.
constexpr StoredFont kFonts[] = {
    {"DejaVu Sans Mono", 16}, {"DejaVu Sans", 13}, {"DejaVu Serif", 15}, {"SYSTEM", 13},
};

QString Name(const FontDescription& d) {
  return QStringLiteral("%1 %2 bold %3 italic %4")
      .arg(QString::fromStdString(d.face))
      .arg(d.height)
      .arg(d.bold)
      .arg(d.italic);
}

bool Slanted(const QFont& font) { return font.style() != QFont::StyleNormal; }

// Whether family has a style of that weight class and slant; an oblique style
// is as slanted as an italic one.
bool HasStyle(const QString& family, bool bold, bool slanted) {
  for (const QString& style : QFontDatabase::styles(family)) {
    const QFont face = QFontDatabase::font(family, style, 10);
    if (Slanted(face) == slanted && (face.weight() >= QFont::DemiBold) == bold) return true;
  }
  return false;
}

// Picks family in the dialog's family list, as a click there does.
bool PickFamily(QFontDialog& dialog, const QString& family) {
  for (QListView* list : dialog.findChildren<QListView*>()) {
    QAbstractItemModel* model = list->model();
    for (int row = 0; model && row < model->rowCount(); ++row)
      if (model->index(row, 0).data().toString() == family) {
        list->setCurrentIndex(model->index(row, 0));
        return true;
      }
  }
  return false;
}

template <typename F>
void ForEachStoredFont(F&& f) {
  for (const StoredFont& stored : kFonts)
    for (const bool bold : {false, true})
      for (const bool italic : {false, true}) f(FontDescription{stored.face, stored.height, bold, italic});
}

}  // namespace

class FontDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theDialogStartsFromTheFontInUse() {
    ForEachStoredFont([](const FontDescription& d) {
      const QString name = Name(d);
      const QFont inUse = FontFromDescription(d);
      const QFontInfo info(inUse);
      QFont shown;
      DialogAcceptor accept([&shown](QFontDialog& dialog) { shown = dialog.currentFont(); });
      QtServices services;
      QFont font = inUse;
      QVERIFY2(services.chooseFont(nullptr, font), qPrintable(name));
      QVERIFY2(accept.shown, qPrintable(name));
      QVERIFY2(font == inUse, qPrintable(name + QStringLiteral(": OK without a change")));
      QVERIFY2(shown.family() == info.family(), qPrintable(name + QStringLiteral(": ") + shown.family()));
      QVERIFY2(shown.bold() == info.bold(), qPrintable(name));
      if (HasStyle(info.family(), info.bold(), true))
        QVERIFY2(Slanted(shown) == d.italic, qPrintable(name + QStringLiteral(": ") + shown.styleName()));
      // The very face the editors show, not a condensed cut of it.
      if (QFontDatabase::styles(info.family()).contains(info.styleName()))
        QVERIFY2(shown.styleName() == info.styleName(),
                 qPrintable(name + QStringLiteral(": ") + shown.styleName()));
      QVERIFY2(shown.pointSize() == info.pointSize(), qPrintable(name));
    });
  }

  // Only the family picked: the style stays as it was (bold, slanted or
  // regular) where the family has it, and is the regular one where it has not;
  // never the family's first style, which is often oblique.
  void pickingAFamilyKeepsTheStyle() {
    const QStringList families = {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"),
                                  QStringLiteral("DejaVu Math TeX Gyre")};
    // The math face has a Regular style only, a name the other families lack.
    const FontDescription starts[] = {
        {"DejaVu Sans Mono", 16, false, false}, {"DejaVu Sans Mono", 16, true, false},
        {"DejaVu Sans Mono", 16, false, true},  {"DejaVu Sans Mono", 16, true, true},
        {"DejaVu Math TeX Gyre", 16, false, false},
    };
    for (const FontDescription& d : starts)
      for (const QString& family : families) {
        const QString name = Name(d) + QStringLiteral(" to ") + family;
        bool picked = false;
        DialogAcceptor accept([&](QFontDialog& dialog) { picked = PickFamily(dialog, family); });
        QtServices services;
        QFont font = FontFromDescription(d);
        QVERIFY2(services.chooseFont(nullptr, font) && accept.shown && picked, qPrintable(name));
        const QFontInfo info(font);
        QVERIFY2(info.family() == family, qPrintable(name + QStringLiteral(": ") + info.family()));
        const bool kept = HasStyle(family, d.bold, d.italic);
        QVERIFY2(Slanted(QFont(font)) == (kept && d.italic) && info.bold() == (kept && d.bold),
                 qPrintable(name + QStringLiteral(": ") + font.styleName()));
      }
  }

  // Stored, started, the dialog accepted as it opens, closed: the file holds
  // the same font keys.
  void okWithoutAChangeWritesTheSameFontBack() {
    ForEachStoredFont([](const FontDescription& d) {
      const QString name = Name(d);
      const std::string settings =
          std::string(kRoomySettings) + "[Fuentes]\r\nNombreFuenteEditor=" + d.face +
          "\r\nTamanoFuenteEditor=" + std::to_string(d.height) + "\r\nNegritaFuenteEditor=" +
          (d.bold ? "1" : "0") + "\r\nCursivaFuenteEditor=" + (d.italic ? "1" : "0") + "\r\n";
      Gui gui(settings.c_str());
      RealFontDialog services;
      gui.window = std::make_unique<MainWindow>(services, gui.options);
      QVERIFY(gui.window->setUp());
      gui.window->onCommand(cmd::kFonts);
      QVERIFY2(services.fontRequests == 1 && services.dialogShown, qPrintable(name));
      QVERIFY(gui.window->close());
      const FontDescription saved = ReadSettings(gui.savedProfile()).editorFont;
      QVERIFY2(saved == d, qPrintable(name + QStringLiteral(" became ") + Name(saved)));
    });
  }
};

ORVEX_GUI_TEST(FontDialogTest);

}  // namespace orvex::test

#include "font_dialog_test.moc"
