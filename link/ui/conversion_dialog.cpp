/*
 * Lets the user mark blocks from a block directory and name a destination folder and file for
 * converting an S5D file. The marks and pages live in selection_: a click changes selection_
 * first, and showColumn then redraws the column from it. Widgets carry numbers as object names, by
 * which control and edit find them. accept closes the dialog only with a block marked and both
 * destination fields filled; the conversion itself is not done here.
 */
#include "link/ui/conversion_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "blocks/ui/selection_art.h"
#include "platform/host.h"
#include "platform/ui/services.h"

namespace orvex {

namespace {

// Push buttons in a QDialog are auto-default, so Enter in a text field would press one; that is
// switched off here.
QPushButton* ArtButton(QWidget* parent, int number, SelectionArt art, const QString& text) {
  auto* button = new QPushButton(SelectionIcon(art), text, parent);
  button->setObjectName(QString::number(number));
  button->setAutoDefault(false);
  return button;
}

constexpr int kEditLength = 80;

}  // namespace

// Keeps the first 11 and last 17 characters of a longer text: a path of 40 loses 12 in the middle
// and shows as 32, dots included.
QString ShortSourceText(const QString& source) {
  if (source.size() <= 34) return source;
  return source.left(11) + QStringLiteral(" .. ") + source.right(17);
}

ConversionDialog::ConversionDialog(Services& services, const QString& source,
                                   const BlockDirectory& directory, const QString& destinationStart,
                                   QWidget* parent)
    : QDialog(parent), services_(services), selection_(directory), destinationStart_(destinationStart) {
  setObjectName(QStringLiteral("CONVDLGS5D"));
  setWindowTitle(QStringLiteral("Conversión de archivos S5D"));
  auto* layout = new QVBoxLayout(this);

  auto* sourceRow = new QHBoxLayout;
  sourceRow->addWidget(new QLabel(QStringLiteral("Archivo a convertir:"), this));
  auto* shown = new QLabel(ShortSourceText(source), this);
  shown->setObjectName(QStringLiteral("201"));
  sourceRow->addWidget(shown, 1);
  layout->addLayout(sourceRow);

  auto* grid = new QGridLayout;
  for (int k = 0; k < BlockSelection::kColumns; ++k) addColumn(k, grid);
  layout->addLayout(grid);

  auto* destination = new QGridLayout;
  folder_ = new QLineEdit(this);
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
  QPushButton* ok = ArtButton(this, 401, SelectionArt::Check, QStringLiteral("Aceptar"));
  QPushButton* cancel = ArtButton(this, 402, SelectionArt::Cross, QStringLiteral("Cancelar"));
  QPushButton* file = ArtButton(this, 403, SelectionArt::Folder, QStringLiteral("Archivo destino"));
  connect(ok, &QPushButton::clicked, this, &ConversionDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &ConversionDialog::reject);
  connect(file, &QPushButton::clicked, this, &ConversionDialog::chooseDestination);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(file);
  layout->addLayout(buttons);
  // Has to follow addColumn, which fills rows_; until now the rows have neither text nor marks.
  for (int k = 0; k < BlockSelection::kColumns; ++k) showColumn(k);
}

// Control numbers follow from the column: k = 2 gives 105 and 106 for paging, 131 upwards for the
// rows and 303 for the bag button. kBags has four names, so k must stay within 0..3.
void ConversionDialog::addColumn(int k, QGridLayout* grid) {
  static const char* const kBags[] = {"OBs", "PBs", "FBs", "DBs"};
  QPushButton* up = ArtButton(this, 101 + 2 * k, SelectionArt::PageUp, {});
  QPushButton* down = ArtButton(this, 102 + 2 * k, SelectionArt::PageDown, {});
  grid->addWidget(up, 0, k);
  connect(up, &QPushButton::clicked, this, [this, k] {
    // A refused page turn only beeps; the column is not redrawn.
    if (!selection_.PageUp(k)) return services_.beep();
    showColumn(k);
  });
  for (int r = 0; r < BlockSelection::kRows; ++r) {
    auto* row = new QRadioButton(this);
    row->setObjectName(QString::number(111 + 10 * k + r));
    // Radio buttons with the same parent exclude each other by default; with that off, several
    // blocks can be marked at once.
    row->setAutoExclusive(false);
    row->setFont(QFont(QStringLiteral("monospace")));
    grid->addWidget(row, 1 + r, k);
    rows_[static_cast<size_t>(k)][static_cast<size_t>(r)] = row;
    // clicked comes from the user and not from setChecked, so showColumn can set the marks without
    // running ClickRow again.
    connect(row, &QRadioButton::clicked, this, [this, k, r] {
      selection_.ClickRow(k, r);
      showColumn(k);
    });
  }
  // The rows begin at grid row 1, so there is room for five above this button.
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

// The same buttons serve each page, so text and mark are both set anew. This also overrides the
// toggle Qt makes by itself on a click when selection_ decides otherwise.
void ConversionDialog::showColumn(int k) {
  for (int r = 0; r < BlockSelection::kRows; ++r) {
    QRadioButton* row = rows_[static_cast<size_t>(k)][static_cast<size_t>(r)];
    row->setText(QString::fromStdString(selection_.RowText(k, r)));
    row->setChecked(selection_.RowChecked(k, r));
  }
}

// The file may be new: the dialog only picks a folder and a name.
void ConversionDialog::chooseDestination() {
  // Goes in as the starting path and comes back as the choice; on cancel the two fields stay as
  // they were.
  QString path = destinationStart_;
  if (!services_.saveFile(this, QStringLiteral("Archivo destino"),
                          {QStringLiteral("Todos los archivos (*.*)")}, path))
    return;
  const QFileInfo chosen(path);
  // On Windows, C:/work/pump.v2.s5d gives the folder C:\work and the name pump.v2, since just the
  // last extension is cut off.
  folder_->setText(QDir::toNativeSeparators(chosen.absolutePath()));
  name_->setText(chosen.completeBaseName());
  if (QAbstractButton* ok = control(401)) ok->setFocus();
}

QString ConversionDialog::destinationDirectory() const { return folder_->text(); }
QString ConversionDialog::destinationName() const { return name_->text(); }

// Null when no button has the number, as for 202, which is a text field and is found by edit.
QAbstractButton* ConversionDialog::control(int number) const {
  return findChild<QAbstractButton*>(QString::number(number));
}

QLineEdit* ConversionDialog::edit(int number) const {
  return findChild<QLineEdit*>(QString::number(number));
}

// A failed test shows its message and returns without QDialog::accept, so the dialog stays open
// with its entries kept.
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
