/*
 * Builds the dialog for choosing blocks, in an open and a print form that share the block grid and
 * the accept and cancel buttons. Clicks in the grid change selection_, and the print controls
 * write straight into the dialog's own copy of the options, so the caller reads both after the
 * dialog ends. Controls carry their number as object name, which is how control() finds them. The
 * open form can also end with a third result, asking for another program.
 */
#include "ui/blocks/selection_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/blocks/selection_grid.h"
#include "platform/host.h"
#include "ui/platform/services.h"

namespace orvex {

// grid_ holds a reference to selection_ and puts its buttons on this dialog, so selection_ has to
// stay declared before grid_ in the class.
SelectionDialog::SelectionDialog(Kind kind, Services& services, const QString& programName,
                                 const BlockDirectory& directory, const PrintOptions& options,
                                 QWidget* parent)
    : QDialog(parent),
      kind_(kind),
      services_(services),
      selection_(directory),
      options_(options),
      grid_(this, selection_, services) {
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
  layout->addLayout(grid_.layout());
  if (!open) addPrintOptions(layout);
  auto* buttons = new QHBoxLayout;
  QPushButton* accept = SelectionButton(this, 401, SelectionArt::Check, QStringLiteral("Aceptar"));
  QPushButton* cancel = SelectionButton(this, 402, SelectionArt::Cross, QStringLiteral("Cancelar"));
  connect(accept, &QPushButton::clicked, this, &SelectionDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(accept);
  buttons->addWidget(cancel);
  if (open) {
    QPushButton* other = SelectionButton(this, kOtherProgram, SelectionArt::Folder, QStringLiteral("Abrir"));
    // Ends with 403, which differs from QDialog's Accepted (1) and Rejected (0), and does not pass
    // through accept(), so no block need be selected.
    connect(other, &QPushButton::clicked, this, [this] { done(kOtherProgram); });
    buttons->addWidget(other);
  }
  layout->addLayout(buttons);
}

// The two page buttons exclude each other because they share this dialog as parent; the grid's
// radio buttons have the same parent but are taken out of that automatic grouping.
void SelectionDialog::addPrintOptions(QVBoxLayout* layout) {
  auto* one = new QRadioButton(QStringLiteral("Un Módulo por página "), this);
  auto* several = new QRadioButton(QStringLiteral("Varios Módulos por página"), this);
  one->setObjectName(QStringLiteral("501"));
  several->setObjectName(QStringLiteral("502"));
  one->setChecked(options_.oneBlockPerPage);
  several->setChecked(!options_.oneBlockPerPage);
  connect(one, &QRadioButton::clicked, this, [this] { options_.oneBlockPerPage = true; });
  connect(several, &QRadioButton::clicked, this, [this] { options_.oneBlockPerPage = false; });
  layout->addWidget(one);
  layout->addWidget(several);
  // Each row ties a control number and its text to the PrintOptions flag it switches, so a further
  // check box needs only a further row.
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
    box->setChecked(options_.*b.option);
    // The member pointer is copied for the lambda, which runs long after the loop variable b is
    // gone.
    const auto option = b.option;
    connect(box, &QCheckBox::toggled, this, [this, option](bool on) { options_.*option = on; });
    layout->addWidget(box);
  }
}

// Only buttons are found: a number that belongs to a label, such as 110 for the program name,
// gives null, as does an unknown one.
QAbstractButton* SelectionDialog::control(int number) const {
  return findChild<QAbstractButton*>(QString::number(number));
}

// With nothing selected the open dialog ends as if cancelled, while the print dialog explains
// itself and stays open. A caller that sees Accepted can therefore count on at least one selected
// block.
void SelectionDialog::accept() {
  if (selection_.AnySelected()) return QDialog::accept();
  if (kind_ == Kind::Open) return reject();
  services_.messageBox(this,
                       QStringLiteral("Si no hay ningún módulo seleccionado, no pulsar\r\nAceptar."),
                       QStringLiteral("Selección de módulos"), mb::kOk | mb::kIconInformation);
}

}  // namespace orvex
