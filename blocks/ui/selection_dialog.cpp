#include "blocks/ui/selection_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "blocks/ui/selection_art.h"
#include "platform/host.h"
#include "platform/ui/services.h"

namespace orvex {

namespace {

QPushButton* ArtButton(QWidget* parent, int number, SelectionArt art, const QString& text) {
  auto* button = new QPushButton(SelectionIcon(art), text, parent);
  button->setObjectName(QString::number(number));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

SelectionDialog::SelectionDialog(Kind kind, Services& services, const QString& programName,
                                 const BlockDirectory& directory, const PrintOptions& options,
                                 QWidget* parent)
    : QDialog(parent), kind_(kind), services_(services), selection_(directory), options_(options) {
  const bool open = kind_ == Kind::Open;
  setObjectName(open ? QStringLiteral("AbrirDlg") : QStringLiteral("ImpreDlg"));
  setWindowTitle(open ? QStringLiteral("Abrir Módulos") : QStringLiteral("Impresión de archivos"));
  auto* layout = new QVBoxLayout(this);
  auto* programRow = new QHBoxLayout;
  auto* program = new QLabel(programName, this);
  program->setObjectName(open ? QStringLiteral("110") : QStringLiteral("201"));
  programRow->addWidget(
      new QLabel(open ? QStringLiteral("Programa:") : QStringLiteral("Archivo a Imprimir:"), this));
  programRow->addWidget(program, 1);
  layout->addLayout(programRow);
  auto* grid = new QGridLayout;
  for (int k = 0; k < BlockSelection::kColumns; ++k) addColumn(k, grid);
  layout->addLayout(grid);
  if (!open) addPrintOptions(layout);
  auto* buttons = new QHBoxLayout;
  QPushButton* accept = ArtButton(this, 401, SelectionArt::Check, QStringLiteral("Aceptar"));
  QPushButton* cancel = ArtButton(this, 402, SelectionArt::Cross, QStringLiteral("Cancelar"));
  connect(accept, &QPushButton::clicked, this, &SelectionDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(accept);
  buttons->addWidget(cancel);
  if (open) {
    QPushButton* other = ArtButton(this, kOtherProgram, SelectionArt::Folder, QStringLiteral("Abrir"));
    connect(other, &QPushButton::clicked, this, [this] { done(kOtherProgram); });
    buttons->addWidget(other);
  }
  layout->addLayout(buttons);
  for (int k = 0; k < BlockSelection::kColumns; ++k) showColumn(k);
}

void SelectionDialog::addColumn(int k, QGridLayout* grid) {
  static const char* const kBags[] = {"OBs", "PBs", "FBs", "DBs"};
  QPushButton* up = ArtButton(this, 101 + 2 * k, SelectionArt::PageUp, {});
  QPushButton* down = ArtButton(this, 102 + 2 * k, SelectionArt::PageDown, {});
  grid->addWidget(up, 0, k);
  connect(up, &QPushButton::clicked, this, [this, k] {
    if (!selection_.PageUp(k)) return services_.beep();
    showColumn(k);
  });
  for (int r = 0; r < BlockSelection::kRows; ++r) {
    auto* row = new QRadioButton(this);
    row->setObjectName(QString::number(111 + 10 * k + r));
    row->setAutoExclusive(false);
    row->setFont(QFont(QStringLiteral("monospace")));
    grid->addWidget(row, 1 + r, k);
    rows_[static_cast<size_t>(k)][static_cast<size_t>(r)] = row;
    // The dialog sets the check mark itself, from the selection.
    connect(row, &QRadioButton::clicked, this, [this, k, r] {
      selection_.ClickRow(k, r);
      showColumn(k);
    });
  }
  grid->addWidget(down, 6, k);
  connect(down, &QPushButton::clicked, this, [this, k] {
    if (!selection_.PageDown(k)) return services_.beep();
    showColumn(k);
  });
  QPushButton* bag = ArtButton(this, 301 + k, SelectionArt::Bag, QString::fromLatin1(kBags[k]));
  grid->addWidget(bag, 7, k);
  connect(bag, &QPushButton::clicked, this, [this, k] {
    selection_.SelectColumn(k);
    showColumn(k);
  });
}

void SelectionDialog::showColumn(int k) {
  for (int r = 0; r < BlockSelection::kRows; ++r) {
    QRadioButton* row = rows_[static_cast<size_t>(k)][static_cast<size_t>(r)];
    row->setText(QString::fromStdString(selection_.RowText(k, r)));
    row->setChecked(selection_.RowChecked(k, r));
  }
}

// Each control writes straight into options_, so the values are current at any moment, and changes
// stay there even when the dialog is cancelled.
void SelectionDialog::addPrintOptions(QVBoxLayout* layout) {
  auto* one = new QRadioButton(QStringLiteral("Un Módulo por página "), this);
  auto* several = new QRadioButton(QStringLiteral("Varios Módulos por página"), this);
  one->setObjectName(QStringLiteral("501"));
  several->setObjectName(QStringLiteral("502"));
  one->setChecked(options_.oneBlockPerPage);
  several->setChecked(!options_.oneBlockPerPage);
  // clicked is not emitted by setChecked(), so code that wants to change this option has to click
  // the button. The two buttons exclude each other as siblings; the grid's rows have that turned
  // off and are not affected.
  connect(one, &QRadioButton::clicked, this, [this] { options_.oneBlockPerPage = true; });
  connect(several, &QRadioButton::clicked, this, [this] { options_.oneBlockPerPage = false; });
  layout->addWidget(one);
  layout->addWidget(several);
  struct Box {
    int number;
    const char* text;
    bool PrintOptions::*option;
  };
  static const Box kBoxes[] = {{503, "Imprimir números de línea", &PrintOptions::lineNumbers},
                               {504, "Imprimir número de página", &PrintOptions::pageNumbers},
                               {505, "Imprimir fecha actual", &PrintOptions::date}};
  for (const Box& b : kBoxes) {
    auto* box = new QCheckBox(QString::fromUtf8(b.text), this);
    box->setObjectName(QString::number(b.number));
    // The starting state is set before toggled is connected, so it does not write back into the
    // options.
    box->setChecked(options_.*b.option);
    // The member pointer is copied into the lambda, which runs long after the loop variable is
    // gone.
    const auto option = b.option;
    connect(box, &QCheckBox::toggled, this, [this, option](bool on) { options_.*option = on; });
    layout->addWidget(box);
  }
}

// Returns null when no button has that number. The program name's label is no button, so 110 or
// 201 finds nothing here.
QAbstractButton* SelectionDialog::control(int number) const {
  return findChild<QAbstractButton*>(QString::number(number));
}

void SelectionDialog::accept() {
  if (selection_.AnySelected()) return QDialog::accept();
  // Opening nothing counts as cancelling, so the caller gets Accepted only with at least one
  // selected block. The print dialog shows a message and stays open instead.
  if (kind_ == Kind::Open) return reject();
  services_.messageBox(this,
                       QStringLiteral("Si no hay ningún módulo seleccionado, no pulsar\r\nAceptar."),
                       QStringLiteral("Selección de módulos"), mb::kOk | mb::kIconInformation);
}

}  // namespace orvex
