/*
 * Asks for a new value for one operand and writes it, either into the simulated memory or to the
 * controller. Both Force functions follow the same path: they make the current text, run a
 * ForceDialog on the stack, and write only when the dialog was accepted and holds a value. The
 * dialog itself writes nothing; its accept() turns the typed text into accepted_, which the caller
 * reads after the dialog has closed.
 */
#include "ui/status/force_dialog.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include "simulation/simulation.h"
#include "ui/platform/services.h"
#include "status/controller_status.h"
#include "status/status_cell.h"

namespace orvex {

namespace {

// The order is shared with radios_, the captions in the constructor and FormatIndex; change all of
// them together.
constexpr DisplayFormat kFormats[3] = {DisplayFormat::Binary, DisplayFormat::Decimal,
                                       DisplayFormat::Hex};

// The inverse of kFormats: Hex gives 2, and kFormats[2] is Hex. What is neither Binary nor Hex
// falls to 1, the decimal radio.
int FormatIndex(DisplayFormat format) {
  return format == DisplayFormat::Binary ? 0 : format == DisplayFormat::Hex ? 2 : 1;
}

}  // namespace

ForceDialog::ForceDialog(const OperandRef& ref, DisplayFormat format, const QString& currentText,
                         QWidget* parent)
    : QDialog(parent), ref_(ref), format_(format) {
  setObjectName(QStringLiteral("DLGCHGVALOR"));
  setWindowTitle(QStringLiteral("Forzado de Variables"));
  operand_ = new QLabel(QString::fromStdString(ForceOperandText(ref)), this);
  current_ = new QLabel(currentText, this);
  edit_ = new QLineEdit(currentText, this);
  edit_->setMaxLength(17);
  // Selected so that the first key typed replaces the old value. This comes after setMaxLength,
  // which drops the selection if it has to cut the text.
  edit_->selectAll();
  // Room for the 17 characters the field takes (16 binary digits and more),
  // as the style draws a line edit around its text and margins.
  QStyleOptionFrame frame;
  frame.initFrom(edit_);
  frame.lineWidth = edit_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit_);
  const QSize text(edit_->fontMetrics().horizontalAdvance(QString(17, QLatin1Char('0'))) + 4,
                   edit_->fontMetrics().height());
  edit_->setMinimumWidth(
      edit_->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, text, edit_).width());

  auto* formatBox = new QGroupBox(QStringLiteral("Formato"), this);
  auto* formatRow = new QHBoxLayout(formatBox);
  const char* const texts[3] = {"Bin", "Dec", "Hex"};
  for (int i = 0; i < 3; ++i) {
    // Radio buttons with the same parent exclude each other, so the group box as parent is enough
    // and no button group is needed.
    radios_[i] = new QRadioButton(QString::fromLatin1(texts[i]), formatBox);
    formatRow->addWidget(radios_[i]);
    // A copy for each pass of the loop, since the lambda runs long after i is gone.
    const DisplayFormat chosen = kFormats[i];
    // Only how the new text is read changes; the texts shown stay.
    connect(radios_[i], &QRadioButton::clicked, this, [this, chosen] { format_ = chosen; });
  }
  // setChecked does not emit clicked, so this leaves format_ as the caller gave it.
  radios_[FormatIndex(format_)]->setChecked(true);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  // OK goes through the validating accept() below, while Cancel goes straight to reject.
  connect(buttons, &QDialogButtonBox::accepted, this, &ForceDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Variable : "), this), 0, 0);
  grid->addWidget(operand_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Valor Actual :"), this), 1, 0);
  grid->addWidget(current_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Valor Nuevo :"), this), 2, 0);
  grid->addWidget(edit_, 2, 1);
  grid->addWidget(formatBox, 3, 0, 1, 2);
  grid->addWidget(buttons, 4, 0, 1, 2);
  // Wide enough for the caption, which the window manager would cut in its
  // middle: measured in bold, as title bars mostly show it, with room for the
  // title bar's icon and buttons.
  QFont bold = font();
  bold.setBold(true);
  setMinimumWidth(QFontMetrics(bold).horizontalAdvance(windowTitle()) + 120);
}

QRadioButton* ForceDialog::radio(DisplayFormat format) const {
  return radios_[FormatIndex(format)];
}

void ForceDialog::accept() {
  // Every OK replaces accepted_, so a failed try leaves it empty and the dialog open. The text is
  // read in the format chosen at that moment: after a change of radio, the same text is judged
  // anew.
  accepted_ = ValidateForceText(ref_.kind, format_, edit_->text().toStdString());
  if (accepted_) QDialog::accept();
}

void ForceSimulationOperand(Simulation& simulation, Services& services, const OperandRef& ref,
                            DisplayFormat format, QWidget* parent) {
  // Read once before the dialog opens; the text shown does not follow the memory while the dialog
  // is up.
  const std::string current = ForceCurrentText(simulation.Memory(), ref, format);
  ForceDialog dialog(ref, format, QString::fromStdString(current), parent);
  // The second test guards the dereference below, whatever result the service reports.
  if (services.execDialog(dialog) != QDialog::Accepted || !dialog.accepted()) return;
  // A timer without record and a missing data word stay as they are.
  simulation.Force(ref, *dialog.accepted());
}

void ForceControllerOperand(ControllerStatus& link, int port, Services& services,
                            const OperandRef& ref, DisplayFormat format, double lastRead,
                            QWidget* parent) {
  // The caller supplies the last value read, so opening the dialog asks nothing of the controller.
  const std::string current = ControllerCellText(ref.kind, lastRead, format);
  ForceDialog dialog(ref, format, QString::fromStdString(current), parent);
  if (services.execDialog(dialog) != QDialog::Accepted || !dialog.accepted()) return;
  // Only the number of the accepted value travels, as a double, whereas the simulation's variant
  // passes on the whole ForceValue.
  link.Force(StatusRequestEntry{RequestText(ref), static_cast<double>(dialog.accepted()->value)},
             port);
}

}  // namespace orvex
