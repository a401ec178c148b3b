// The services the block editors add: the search and replace dialogs and the
// print dialog, real and scripted.
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/platform/services.h"

namespace orvex {

bool QtServices::findText(QWidget* owner, bool replace, FindRequest& request) {
  QDialog dialog(owner);
  dialog.setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Search"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  auto* find = new QLineEdit(request.find, &dialog);
  form->addRow(QStringLiteral("&Find:"), find);
  // The replace dialog's own fields exist only there: a widget made but left
  // out of the layout would sit over the find field.
  QLineEdit* with = nullptr;
  QCheckBox* all = nullptr;
  QCheckBox* prompt = nullptr;
  if (replace) {
    with = new QLineEdit(request.replace, &dialog);
    form->addRow(QStringLiteral("&Replace with:"), with);
  }
  layout->addLayout(form);
  auto* caseSensitive = new QCheckBox(QStringLiteral("&Case sensitive"), &dialog);
  caseSensitive->setChecked(request.caseSensitive);
  layout->addWidget(caseSensitive);
  if (replace) {
    all = new QCheckBox(QStringLiteral("Replace &all occurrences"), &dialog);
    prompt = new QCheckBox(QStringLiteral("&Prompt on replace"), &dialog);
    all->setChecked(request.allOccurrences);
    prompt->setChecked(request.promptOnReplace);
    layout->addWidget(all);
    layout->addWidget(prompt);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  find->setFocus();
  if (execDialog(dialog) != QDialog::Accepted || find->text().isEmpty()) return false;
  request.find = find->text();
  if (with) request.replace = with->text();
  request.caseSensitive = caseSensitive->isChecked();
  request.allOccurrences = all && all->isChecked();
  request.promptOnReplace = prompt && prompt->isChecked();
  return true;
}

bool QtServices::choosePrinter(QWidget* owner, QPrinter& printer) {
  // One copy of the whole selection: the page range and copies are not used,
  // so the copies box shows 1 and takes no other value.
  printer.setCopyCount(1);
  QPrintDialog dialog(&printer, owner);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
  if (auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies"))) {
    copies->setValue(1);
    copies->setEnabled(false);
  }
  if (execDialog(dialog) != QDialog::Accepted) return false;
  printer.setCopyCount(1);
  return true;
}

}  // namespace orvex
