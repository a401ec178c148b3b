/*
 * Shows the words of one data block of the simulation, one at a time and in a chosen constant
 * format. The scroll bar picks the word, scrolled() reads it into value_, and showValue() turns
 * value_ into text, so a change of format needs no new read. While the dialog is open its block is
 * the simulation's current one; done() puts the earlier one back. Nothing here writes a data word.
 */
#include "ui/blocks/update_db_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "blocks/codepage.h"
#include "editing/db_constants.h"
#include "ui/blocks/db_dialog_fields.h"
#include "simulation/simulation.h"
#include "ui/platform/services.h"

namespace orvex {

namespace {
// The position of a letter is also its button's id: Z at 5 becomes button "KZ", named 115, in the
// second row and second column. The order here therefore fixes the control numbers.
constexpr char kFormatLetters[] = "BFMHTZYC";
}

UpdateDbDialog::UpdateDbDialog(Simulation& simulation, Services& services, int number,
                               QWidget* parent)
    : QDialog(parent),
      simulation_(simulation),
      services_(services),
      number_(number),
      savedDb_(simulation.CurrentDb()) {
  setObjectName(QStringLiteral("ACTUALDB"));
  setWindowTitle(QStringLiteral("Actualización DB"));
  auto* grid = new QGridLayout(this);
  AddDbNumberRow(grid, QStringLiteral("DB : "), number, this);
  const DbWordFields fields = MakeDbWordFields(this);
  word_ = fields.word;
  word_->setReadOnly(true);
  scroll_ = fields.scroll;
  grid->addWidget(new QLabel(QStringLiteral("DW"), this), 1, 0);
  grid->addWidget(word_, 1, 1);
  grid->addWidget(scroll_, 1, 2);
  valueBox_ = new QLineEdit(this);
  valueBox_->setObjectName(QStringLiteral("104"));
  valueBox_->setReadOnly(true);
  valueBox_->installEventFilter(this);
  grid->addWidget(new QLabel(QStringLiteral("Valor :"), this), 2, 0);
  grid->addWidget(valueBox_, 2, 1, 1, 2);
  auto* group = new QGroupBox(QStringLiteral("Formato"), this);
  auto* formatGrid = new QGridLayout(group);
  formats_ = new QButtonGroup(this);
  for (int i = 0; i < 8; ++i) {
    auto* button = new QRadioButton(QStringLiteral("K%1").arg(QLatin1Char(kFormatLetters[i])), group);
    button->setObjectName(QString::number(110 + i));
    formats_->addButton(button, i);
    formatGrid->addWidget(button, i / 4, i % 4);
  }
  formats_->button(1)->setChecked(true);
  connect(formats_, &QButtonGroup::idClicked, this,
          [this](int id) { chooseFormat(kFormatLetters[id]); });
  grid->addWidget(group, 3, 0, 1, 3);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  grid->addWidget(buttons, 4, 0, 1, 3);

  // savedDb_ was taken in the initializer list, before this change, and must stay so for done() to
  // restore the right block. The reads below name number_ themselves and do not rely on the
  // current block.
  simulation_.SetCurrentDb(static_cast<int16_t>(number_));
  int16_t word = 0;
  // A block without words reads as 0; the read leaves the error number alone.
  if (simulation_.Memory().PeekDataWord(number_, 0, word)) value_ = word;
  showValue();
  connect(scroll_, &QScrollBar::valueChanged, this, &UpdateDbDialog::scrolled);
  // The arrow keys then step through the words at once, and the focus does not begin in the value
  // box, where its arrival beeps.
  scroll_->setFocus();
}

// Taken from the display, which is padded to three places ("  7"), hence the trimming; text that
// is no number gives 0.
int UpdateDbDialog::wordNumber() const { return word_->text().trimmed().toInt(); }

void UpdateDbDialog::scrolled(int position) {
  int16_t word = 0;
  if (simulation_.Memory().PeekDataWord(number_, position, word)) {
    value_ = word;
    word_->setText(QStringLiteral("%1").arg(position, 3));
    showValue();
    return;
  }
  // Past the block's end (or no block): the range stops before this word.
  value_ = 0;
  // Shrinking the range moves the bar's value, which would otherwise call scrolled() again from
  // inside itself.
  const QSignalBlocker quiet(scroll_);
  // The block's length is found by running into its end: if word 10 cannot be read, the range
  // becomes 0 to 9 and the bar falls back to 9. qMax keeps the range valid when even word 0 is
  // missing.
  scroll_->setRange(0, qMax(0, position - 1));
}

void UpdateDbDialog::chooseFormat(char letter) {
  format_ = letter;
  // A letter outside the list gives npos, which becomes -1 here, and no button changes.
  // setChecked() does not emit idClicked, so this cannot call itself.
  const int id = static_cast<int>(std::string_view(kFormatLetters).find(letter));
  if (id >= 0 && formats_->button(id)) formats_->button(id)->setChecked(true);
  showValue();
}

void UpdateDbDialog::showValue() {
  valueBox_->setText(QString::fromStdString(Cp1252ToUtf8(DbConstantText(format_, value_))));
}

// The value box is for show: typing into it or entering it only beeps.
bool UpdateDbDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == valueBox_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusIn))
    services_.beep();
  // The event is passed on after the beep, so keys such as Tab and Escape keep working; the
  // read-only box keeps its text.
  return QDialog::eventFilter(watched, event);
}

// Accept, reject and closing the window all end in done(), so this one place restores the current
// block whichever way the dialog is left.
void UpdateDbDialog::done(int result) {
  simulation_.SetCurrentDb(savedDb_);
  QDialog::done(result);
}

}  // namespace orvex
