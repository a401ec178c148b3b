/*
 * Builds a dialog of six scroll bars, each with a label, and writes accepted moves straight into
 * the caller's Settings. The constructor creates bars and labels first, then groups them in
 * frames. After that a move runs through moved(), which checks and stores it, and then
 * showValue(), which takes the text from the settings rather than from the bar. Nothing is undone
 * here: Cancel merely rejects, and StatusCommands::configure() puts back the values it copied
 * beforehand.
 */
#include "ui/status/status_config_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include "ui/platform/pictures.h"
#include "shell/settings.h"
#include "status/controller_status.h"

namespace orvex {

namespace {

// Kind 1 has no case of its own: it reads as DDE together with any value other than 2 and 3, for
// instance 0.
const char* ServerName(int kind) {
  switch (kind) {
    case 2: return "MME";
    case 3: return "NDDE";
    default: return "DDE";
  }
}

}  // namespace

const char* ServerMenuText(int kind) {
  switch (kind) {
    case 2: return "Servidor MME";
    case 3: return "Servidor NDDE";
    default: return "Servidor DDE";
  }
}

StatusConfigDialog::StatusConfigDialog(Settings& settings, std::function<void(int)> serverChanged,
                                       QWidget* parent)
    : QDialog(parent), settings_(settings), serverChanged_(std::move(serverChanged)) {
  setObjectName(QStringLiteral("CfgStatus"));
  setWindowTitle(QStringLiteral("Configuración Status"));
  // Rows follow the order of Selector, as the loop uses the same index for the range, the bar and
  // the label.
  const int ranges[kSelectors][2] = {{1, kStatusCells}, {1, kStatusCells}, {1, kStatusCells},
                                     {1, kStatusCells}, {1, 4},            {1, 3}};
  for (int i = 0; i < kSelectors; ++i) {
    const auto which = static_cast<Selector>(i);
    texts_[i] = new QLabel(this);
    texts_[i]->setMinimumWidth(40);
    bars_[i] = new QScrollBar(Qt::Vertical, this);
    bars_[i]->setFixedSize(12, 23);
    bars_[i]->setSingleStep(1);
    bars_[i]->setPageStep(1);
    bars_[i]->setRange(ranges[i][0], ranges[i][1]);
    // Selectors 0 to 3 come before Port and are grid values; gridValue() must not be asked for the
    // other two.
    const int value = i < Port ? gridValue(which)
                      : i == Port ? settings_.serialPort
                                  : settings_.serverKind;
    bars_[i]->setValue(value);
    showValue(which);
    // Connected only after the start value is set, so opening the dialog neither writes to the
    // settings nor calls serverChanged_.
    connect(bars_[i], &QScrollBar::valueChanged, this,
            [this, which](int position) { moved(which, position); });
  }

  auto* layout = new QGridLayout(this);
  // Pictures over the two columns that only tell them apart: the PC showing a
  // controller's values over the simulation's grid (353), the controller over
  // its own (351). They do nothing when pressed.
  const std::pair<const char*, const char*> pictures[2] = {{"353", "STATUS"}, {"351", "ZIZIZEZU"}};
  for (int column = 0; column < 2; ++column) {
    auto* picture = new QToolButton(this);
    picture->setObjectName(QString::fromLatin1(pictures[column].first));
    picture->setIcon(NamedIcon(QString::fromLatin1(pictures[column].second)));
    picture->setIconSize(QSize(48, 48));
    picture->setAutoRaise(true);
    picture->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(picture, 0, column, Qt::AlignHCenter);
  }
  // Frames 0 and 1 go side by side under the pictures, 2 and 3 in the row below: column 3 gives
  // row 2, column 3 % 2 = 1. Adding a label or bar to the box's grid also makes it a child of the
  // box.
  auto addFrame = [&](const char* title, int column, std::initializer_list<std::pair<const char*, Selector>> rows) {
    auto* box = new QGroupBox(QString::fromUtf8(title), this);
    auto* grid = new QGridLayout(box);
    int row = 0;
    for (const auto& [label, which] : rows) {
      if (*label) grid->addWidget(new QLabel(QString::fromUtf8(label), box), row, 0);
      grid->addWidget(texts_[which], row, 1);
      grid->addWidget(bars_[which], row, 2);
      ++row;
    }
    layout->addWidget(box, column < 2 ? 1 : 2, column % 2);
  };
  addFrame("Status Simulación", 0, {{"Filas:", PcRows}, {"Columnas:", PcColumns}});
  addFrame("Status Autómata", 1, {{"Filas:", AgRows}, {"Columnas:", AgColumns}});
  addFrame("Puerto COM", 2, {{"", Port}});
  addFrame("Servidor", 3, {{"", Server}});

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons, 3, 0, 1, 2);
}

// Returns a reference so that moved() can store through it. The default stands for AgColumns, so
// Port or Server passed here would silently reach that value.
int& StatusConfigDialog::gridValue(Selector which) const {
  switch (which) {
    case PcRows: return settings_.pcRows;
    case PcColumns: return settings_.pcColumns;
    case AgRows: return settings_.agRows;
    default: return settings_.agColumns;
  }
}

void StatusConfigDialog::showValue(Selector which) {
  QString text;
  if (which == Server)
    text = QString::fromLatin1(ServerName(settings_.serverKind));
  else if (which == Port)
    text = QString::number(settings_.serialPort);
  else
    text = QString::number(gridValue(which));
  texts_[which]->setText(text);
}

void StatusConfigDialog::moved(Selector which, int position) {
  if (which == Port) {
    settings_.serialPort = static_cast<uint8_t>(position);
  } else if (which == Server) {
    settings_.serverKind = static_cast<uint8_t>(position);
    if (serverChanged_) serverChanged_(position);
  } else {
    // The partner of a rows selector is the columns of the same window, and back.
    const Selector other = static_cast<Selector>(which ^ 1);
    // With a limit of 50 cells and 10 columns, moving the rows from 5 to 6 gives 60 and is
    // refused: settings and label stay at 5 while the bar ends at 6. Moving back to 5 gives
    // exactly 50, which is accepted.
    if (position * gridValue(other) > kStatusCells) {
      // Refused: the range ends at the thumb, the value stays.
      const QSignalBlocker block(bars_[which]);
      bars_[which]->setRange(1, position);
      bars_[which]->setValue(position);
      return;
    }
    gridValue(which) = position;
    const QSignalBlocker block(bars_[which]);
    // An earlier refusal may have shortened the range, so an accepted move opens it fully again.
    // The blocker keeps these calls from re-entering moved().
    bars_[which]->setRange(1, kStatusCells);
    bars_[which]->setValue(position);
  }
  showValue(which);
}

}  // namespace orvex
