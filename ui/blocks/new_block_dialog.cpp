#include "ui/blocks/new_block_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "blocks/block_file.h"
#include "blocks/block_store.h"
#include "blocks/block_type.h"
#include "ui/platform/services.h"

namespace orvex {

bool IsPlainBlockName(const QString& name) {
  for (const QChar c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('.') ||
        c.unicode() < 0x20)
      return false;
  // A name of blanks only would name a file no listing shows.
  return !name.trimmed().isEmpty();
}

NewBlockDialog::NewBlockDialog(Services& services, const QString& programName, QWidget* parent)
    : QDialog(parent), services_(services) {
  setObjectName(QStringLiteral("NuevoModulo"));
  setWindowTitle(QStringLiteral("Archivo Nuevo"));
  auto* grid = new QGridLayout(this);
  name_ = new QLineEdit(programName.left(8), this);
  name_->setObjectName(QStringLiteral("101"));
  name_->setMaxLength(8);
  grid->addWidget(new QLabel(QStringLiteral("Nombre:"), this), 0, 0);
  grid->addWidget(name_, 0, 1, 1, 2);
  auto* typeBox = new QGroupBox(QStringLiteral("Tipo"), this);
  auto* typeRow = new QHBoxLayout(typeBox);
  types_ = new QButtonGroup(this);
  for (int i = 0; i < kDirectoryColumns; ++i) {
    const std::string_view name = BlockTypeOfColumn(i)->name;
    const QString text = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    auto* button = new QRadioButton(text, typeBox);
    button->setObjectName(QString::number(104 + i));
    types_->addButton(button, i);
    typeRow->addWidget(button);
  }
  types_->button(0)->setChecked(true);
  grid->addWidget(typeBox, 1, 0, 1, 3);
  number_ = new QScrollBar(Qt::Vertical, this);
  number_->setObjectName(QStringLiteral("103"));
  number_->setRange(1, 255);
  number_->setValue(1);
  number_->setInvertedControls(true);
  number_->setInvertedAppearance(true);
  display_ = new QLabel(QStringLiteral("1"), this);
  display_->setObjectName(QStringLiteral("102"));
  // Right-aligned in room for three digits, beside its scroll bar: the blanks
  // that pad the text are narrower than digits in the dialog's font.
  display_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  display_->setMinimumWidth(display_->fontMetrics().horizontalAdvance(QStringLiteral("000")));
  grid->addWidget(new QLabel(QStringLiteral("Número:"), this), 2, 0);
  grid->addWidget(display_, 2, 1);
  grid->addWidget(number_, 2, 2);
  connect(number_, &QScrollBar::valueChanged, this,
          [this](int value) { display_->setText(QStringLiteral("%1").arg(value, 3)); });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  connect(buttons, &QDialogButtonBox::accepted, this, &NewBlockDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  grid->addWidget(buttons, 3, 0, 1, 3);
}

// The type buttons stand in the order of the block directory's columns.
char NewBlockDialog::typeLetter() const { return BlockTypeOfColumn(qMax(0, types_->checkedId()))->letter; }
int NewBlockDialog::number() const { return number_->value(); }

void NewBlockDialog::chooseType(char letter) {
  const int id = BlockDirectory::ColumnOf(letter);
  if (id >= 0) types_->button(id)->setChecked(true);
}

void NewBlockDialog::accept() {
  const QString name = name_->text().left(8);
  // A name with a folder separator would put the block outside the program's
  // folder: it is refused like an empty one.
  if (!IsPlainBlockName(name)) {
    services_.beep();
    return;
  }
  fileName_ = QString::fromStdString(
      BlockFileName(name.toStdString(), typeLetter(), number()));
  QDialog::accept();
}

}  // namespace orvex
