// The desktop services every window uses: message boxes, the beep, the wait
// cursor and the common dialogs (file open and save, fonts, the about box).
//
// Windows reach them through one Services object so that the tests can script
// them: QtServices shows the real dialogs; the tests' ScriptedServices
// (tests/support/ui/scripted_services.h) records what was asked and answers
// from queues.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QDialog;
class QPrinter;
class QWidget;

namespace orvex {

// The font the font dialog starts from for font: the face the screen really
// shows (a face that is not installed is replaced), the style of that face with
// the same weight and slant, the size in whole points.
QFont FontForDialog(const QFont& font);

namespace mb {
// The desktop program's own style bit, beside the button set and the icon: the
// text's first line (a statement) is shown in a fixed-width font.
inline constexpr unsigned kFixedFirstLine = 0x10000000;
}  // namespace mb

// What the search and replace dialogs collect.
struct FindRequest {
  QString find;
  QString replace;
  bool caseSensitive = false;
  bool allOccurrences = false;
  bool promptOnReplace = false;
};

class Services {
 public:
  virtual ~Services() = default;

  // A modal box in the Windows manner: style holds a button set and an icon of
  // mb:: (platform/host.h), the answer is an mb::kId* number. Lines of text may be
  // separated by CR LF. Ticks keep arriving while it is shown.
  virtual int messageBox(QWidget* owner, const QString& text, const QString& caption,
                         unsigned style) = 0;
  virtual void beep() = 0;
  // Nested: every true needs its false.
  virtual void setWaitCursor(bool on) = 0;

  // The file dialogs; filters in Qt's form ("Módulos OB 1 (*.O01 *.o01)"). On
  // entry path is a file to select or a folder to start in (empty: the current
  // folder); on OK the file chosen. The open dialog accepts only files that
  // exist. False when cancelled.
  virtual bool openFile(QWidget* owner, const QString& caption, const QStringList& filters,
                        QString& path) = 0;
  virtual bool saveFile(QWidget* owner, const QString& caption, const QStringList& filters,
                        QString& path) = 0;
  // The font dialog, starting from the face, style and size that font shows
  // (FontForDialog); false when cancelled. OK without a change leaves font
  // exactly as it was given. Picking another family keeps the weight and slant
  // of the style chosen, or takes the family's regular style.
  virtual bool chooseFont(QWidget* owner, QFont& font) = 0;
  // Runs a modal dialog of the program (about box, module dialogs, ...) and
  // answers its QDialog result.
  virtual int execDialog(QDialog& dialog) = 0;
  // The search ("Search") or replace ("Replace") dialog, starting from request;
  // false when cancelled.
  virtual bool findText(QWidget* owner, bool replace, FindRequest& request) = 0;
  // The system's print dialog: printer (or file) chosen into printer; false when
  // cancelled.
  virtual bool choosePrinter(QWidget* owner, QPrinter& printer) = 0;
};

class QtServices : public Services {
 public:
  ~QtServices() override;
  int messageBox(QWidget* owner, const QString& text, const QString& caption,
                 unsigned style) override;
  void beep() override;
  void setWaitCursor(bool on) override;
  bool openFile(QWidget* owner, const QString& caption, const QStringList& filters,
                QString& path) override;
  bool saveFile(QWidget* owner, const QString& caption, const QStringList& filters,
                QString& path) override;
  bool chooseFont(QWidget* owner, QFont& font) override;
  int execDialog(QDialog& dialog) override;
  bool findText(QWidget* owner, bool replace, FindRequest& request) override;
  bool choosePrinter(QWidget* owner, QPrinter& printer) override;

 private:
  bool fileDialog(QWidget* owner, const QString& caption, const QStringList& filters,
                  QString& path, bool save);
  int waitDepth_ = 0;
};

}  // namespace orvex
