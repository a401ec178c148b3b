// What the block editors and their frame-level commands need of the window they
// live in: the main window implements it, so that the editors sit below it and
// never see it.
#pragma once

class QFont;
class QMdiArea;
class QWidget;

namespace orvex {

class Host;
class Services;
class Simulation;

class EditorFrame {
 public:
  virtual ~EditorFrame() = default;
  // The owner of the dialogs and message boxes the frame-level commands show.
  virtual QWidget* frameWidget() = 0;
  virtual Services& services() = 0;
  virtual Simulation& simulation() = 0;
  virtual Host& host() = 0;
  virtual QMdiArea* mdiArea() const = 0;
  // The font every block editor shows, chosen with "&Fuentes".
  virtual const QFont& editorFont() const = 0;
  // The menu states follow a window that opened or closed.
  virtual void updateMenus() = 0;
};

}  // namespace orvex
