// "Configuración Status": the grids of both status windows, the COM port of the
// controller link and the kind of item server, each a small selector beside the
// value it shows. Every accepted move changes the settings at once; the caller
// remembers them and restores them on Cancel.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QScrollBar;

namespace orvex {

struct Settings;

class StatusConfigDialog : public QDialog {
  Q_OBJECT
 public:
  // The selectors in the order of their ids 102, 104, 106, 108, 110, 111.
  enum Selector { PcRows, PcColumns, AgRows, AgColumns, Port, Server, kSelectors };

  // serverChanged: the menu text of the server command follows at once.
  StatusConfigDialog(Settings& settings, std::function<void(int)> serverChanged,
                     QWidget* parent = nullptr);

  QScrollBar* selector(Selector which) const { return bars_[which]; }
  QLabel* valueText(Selector which) const { return texts_[which]; }

 private:
  int& gridValue(Selector which) const;
  void moved(Selector which, int position);
  void showValue(Selector which);

  Settings& settings_;
  std::function<void(int)> serverChanged_;
  QScrollBar* bars_[kSelectors];
  QLabel* texts_[kSelectors];
};

// "Servidor DDE", "Servidor MME" or "Servidor NDDE" for ServerKind 1 to 3.
const char* ServerMenuText(int kind);

}  // namespace orvex
