/*
 * Lets the user mark blocks of a directory and say where their files are to go, and hands both
 * back to the caller; it transfers nothing itself. The grid works on selection_, while the
 * accessors for folder and name read the two edits directly. accept() is the gate: it closes the
 * dialog only with a block selected and both edits filled, so the results count only after an
 * accepted run. Widgets are looked up by the number in their object name.
 */
#include "ui/link/conversion_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/blocks/selection_grid.h"
#include "platform/host.h"
#include "ui/platform/services.h"

namespace orvex {

namespace {

// Longest text either destination edit holds. Qt applies the limit to setText() as well as to
// typing.
constexpr int kEditLength = 80;

}  // namespace

QString ShortSourceText(const QString& source) {
  if (source.size() <= 34) return source;
  // The result has 32 characters, so a text of 35 already comes out shorter; a path of 40 loses
  // the 12 in its middle.
  return source.left(11) + QStringLiteral(" .. ") + source.right(17);
}

// grid_ is built on selection_, so selection_ must stay declared ahead of it: members are
// initialised in the order of their declaration.
ConversionDialog::ConversionDialog(Services& services, const QString& source,
                                   const BlockDirectory& directory, const QString& destinationStart,
                                   QWidget* parent)
    : QDialog(parent),
      services_(services),
      selection_(directory),
      destinationStart_(destinationStart),
      grid_(this, selection_, services) {
  setObjectName(QStringLiteral("CONVDLGS5D"));
  setWindowTitle(QStringLiteral("Conversión de archivos S5D"));
  auto* layout = new QVBoxLayout(this);

  auto* sourceRow = new QHBoxLayout;
  sourceRow->addWidget(new QLabel(QStringLiteral("Archivo a convertir:"), this));
  auto* shown = new QLabel(ShortSourceText(source), this);
  shown->setObjectName(QStringLiteral("201"));
  sourceRow->addWidget(shown, 1);
  layout->addLayout(sourceRow);

  layout->addLayout(grid_.layout());

  auto* destination = new QGridLayout;
  folder_ = new QLineEdit(this);
  // The numbers in the object names are the keys that edit() searches by; under another name the
  // lookup gives null.
  folder_->setObjectName(QStringLiteral("202"));
  folder_->setMaxLength(kEditLength);
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("203"));
  name_->setMaxLength(kEditLength);
  destination->addWidget(new QLabel(QStringLiteral("Directorio de destino:"), this), 0, 0);
  destination->addWidget(folder_, 0, 1);
  destination->addWidget(new QLabel(QStringLiteral("Archivo de destino:"), this), 1, 0);
  destination->addWidget(name_, 1, 1);
  destination->addWidget(new QLabel(QStringLiteral("(Sin extensión)"), this), 1, 2);
  layout->addLayout(destination);

  auto* buttons = new QHBoxLayout;
  QPushButton* ok = SelectionButton(this, 401, SelectionArt::Check, QStringLiteral("Aceptar"));
  QPushButton* cancel = SelectionButton(this, 402, SelectionArt::Cross, QStringLiteral("Cancelar"));
  QPushButton* file = SelectionButton(this, 403, SelectionArt::Folder, QStringLiteral("Archivo destino"));
  connect(ok, &QPushButton::clicked, this, &ConversionDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &ConversionDialog::reject);
  connect(file, &QPushButton::clicked, this, &ConversionDialog::chooseDestination);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(file);
  layout->addLayout(buttons);
}

// The file may be new: the dialog only picks a folder and a name.
void ConversionDialog::chooseDestination() {
  // Works on a copy, so a pick is not remembered: the next opening starts from destinationStart_
  // again. Cancelling leaves both edits as they were.
  QString path = destinationStart_;
  if (!services_.saveFile(this, QStringLiteral("Archivo destino"),
                          {QStringLiteral("Todos los archivos (*.*)")}, path))
    return;
  const QFileInfo chosen(path);
  folder_->setText(QDir::toNativeSeparators(chosen.absolutePath()));
  // Takes off the last extension only: "TEST.A.S5D" gives "TEST.A".
  name_->setText(chosen.completeBaseName());
  if (QAbstractButton* ok = control(401)) ok->setFocus();
}

QString ConversionDialog::destinationDirectory() const { return folder_->text(); }
QString ConversionDialog::destinationName() const { return name_->text(); }

// Null when no button has that number, and also for 202 and 203, which are edits and not buttons.
QAbstractButton* ConversionDialog::control(int number) const {
  return findChild<QAbstractButton*>(QString::number(number));
}

QLineEdit* ConversionDialog::edit(int number) const {
  return findChild<QLineEdit*>(QString::number(number));
}

void ConversionDialog::accept() {
  if (!selection_.AnySelected()) {
    services_.messageBox(this,
                         QStringLiteral("Si no hay ningún módulo seleccionado, no pulsar\r\nAceptar."),
                         QStringLiteral("Selección de módulos"), mb::kOk | mb::kIconInformation);
    return;
  }
  if (folder_->text().isEmpty() || name_->text().isEmpty()) {
    services_.messageBox(this, QStringLiteral("Directorio o nombre destino erróneos."),
                         QStringLiteral("Selección de módulos Step5"), mb::kOk | mb::kIconInformation);
    return;
  }
  // The folder ends in the separator, so that the file names follow it directly.
  if (!folder_->text().endsWith(QDir::separator())) folder_->setText(folder_->text() + QDir::separator());
  QDialog::accept();
}

}  // namespace orvex
