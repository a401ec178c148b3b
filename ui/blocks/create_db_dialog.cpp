/*
 * Asks for a word count and a default value, then has the simulation create the data block from
 * them. Each edit of a text field is parsed at once into a member, so accept() works from stored
 * numbers and never reads the text again. The word field and the scroll bar drive each other
 * through their change signals. An existing block is replaced only after the user confirms it.
 */
#include "ui/blocks/create_db_dialog.h"

#include <QGridLayout>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "ui/blocks/db_dialog_fields.h"
#include "platform/host.h"
#include "simulation/simulation.h"
#include "ui/platform/services.h"

namespace orvex {

// On failure toLongLong() leaves value at 0, so callers must test the result before using it. " 12
// " gives 12; an empty text or "1x" gives false.
bool ReadDialogInteger(const QString& text, long long& value) {
  bool ok = false;
  value = text.trimmed().toLongLong(&ok);
  return ok;
}

CreateDbDialog::CreateDbDialog(Simulation& simulation, Services& services, int number,
                               QWidget* parent)
    : QDialog(parent), simulation_(simulation), services_(services), number_(number) {
  setObjectName(QStringLiteral("CREARDB"));
  setWindowTitle(QStringLiteral("Creación de MODULO de DATOS"));
  auto* grid = new QGridLayout(this);
  AddDbNumberRow(grid, QStringLiteral("MODULO DE DATOS (DB):"), number, this);
  const DbWordFields fields = MakeDbWordFields(this);
  words_ = fields.word;
  words_->setMaxLength(3);
  scroll_ = fields.scroll;
  auto* wordRow = new QHBoxLayout;
  wordRow->addWidget(words_);
  wordRow->addWidget(scroll_);
  grid->addWidget(new QLabel(QStringLiteral("Número de PALABRAS (DW):"), this), 1, 0);
  grid->addLayout(wordRow, 1, 1);
  value_ = new QLineEdit(QStringLiteral("0"), this);
  value_->setObjectName(QStringLiteral("104"));
  // Sixteen characters fit a long long, so an overlong number still parses and is then clamped as
  // out of range.
  value_->setMaxLength(16);
  grid->addWidget(new QLabel(QStringLiteral("Valor por defecto:"), this), 2, 0);
  grid->addWidget(value_, 2, 1);
  auto* ok = new QPushButton(QStringLiteral("Aceptar"), this);
  ok->setObjectName(QStringLiteral("401"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
  cancel->setObjectName(QStringLiteral("402"));
  grid->addWidget(ok, 3, 0);
  grid->addWidget(cancel, 3, 1);
  // The signals are connected after the fields hold "0", which matches the members' initial zeros,
  // so no handler runs during construction.
  connect(ok, &QPushButton::clicked, this, &CreateDbDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(words_, &QLineEdit::textChanged, this, &CreateDbDialog::wordCountEdited);
  connect(value_, &QLineEdit::textChanged, this, &CreateDbDialog::defaultValueEdited);
  connect(scroll_, &QScrollBar::valueChanged, this, &CreateDbDialog::scrolled);
}

// Text that is no number beeps and leaves the value as it was (false); a number
// outside [low, high] is taken at the nearer bound. Either keeps the accept
// button from accepting until a field is edited to a number in range.
bool CreateDbDialog::readNumberField(const QLineEdit* field, int low, int high, int& value) {
  long long typed = 0;
  if (!ReadDialogInteger(field->text(), typed)) {
    error_ = 1;
    services_.beep();
    return false;
  }
  error_ = typed < low || typed > high ? 1 : 0;
  // Clamped while still a long long, so the cast cannot lose bits. With bounds 0 and 255, a typed
  // 300 stores 255 and sets error_.
  value = static_cast<int>(std::clamp<long long>(typed, low, high));
  return true;
}

void CreateDbDialog::wordCountEdited() {
  if (!readNumberField(words_, 0, 255, wordCount_)) return;
  // Without the blocker setValue() would call scrolled(), which rewrites the text while it is
  // being typed: "7" would become "  7", and an out-of-range 300 would turn into a valid 255.
  const QSignalBlocker quiet(scroll_);
  scroll_->setValue(wordCount_);
}

void CreateDbDialog::scrolled(int position) {
  wordCount_ = position;
  // A changed text runs wordCountEdited() in turn, which trims the padding, stores the same number
  // and clears error_.
  words_->setText(QStringLiteral("%1").arg(position, 3));
}

void CreateDbDialog::defaultValueEdited() { readNumberField(value_, -32768, 32767, defaultValue_); }

void CreateDbDialog::accept() {
  if (error_ != 0) {
    services_.beep();
    return;
  }
  bool recreate = false;
  if (simulation_.DataBlockExists(number_)) {
    const int answer = services_.messageBox(
        this,
        QStringLiteral("El módulo de datos DB %1  ya existe.\r\n¿Desea crearlo de nuevo?")
            .arg(number_),
        QStringLiteral("¡Atención!"), mb::kYesNo);
    recreate = answer == mb::kIdYes;
    if (!recreate) {
      // Answering No keeps the existing block but still ends as Accepted, so newBlock() goes on to
      // open its editor.
      QDialog::accept();
      return;
    }
  }
  // The narrowing to 16 bits keeps the value, since defaultValueEdited() clamps it to
  // -32768..32767.
  simulation_.CreateDataBlock(number_, wordCount_, static_cast<int16_t>(defaultValue_), recreate);
  QDialog::accept();
}

}  // namespace orvex
