/*
 * Lays out the step window's panel and carries values between its controls and the simulation.
 * refresh() pulls a step view and fills the labels, accumulators, flag pairs and indicator; clicks
 * go back as calls on the simulation. Typed accumulator text stays in the fields until a format
 * button is clicked: changeFormat() stores it, and a refresh() before that overwrites it. format_
 * is the format of the text now in the fields, and both fields' key filter reads it too.
 */
#include "ui/step/step_window.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "ui/platform/pictures.h"
#include "ui/platform/services.h"

namespace orvex {

namespace {

constexpr QSize kBackground(360, 400);
constexpr QSize kIndicator(70, 35);
// StepPanel::kIndicatorHit starts one pixel further in, at (96, 251), and ends at the same right
// and bottom edges; move the two together.
constexpr QPoint kIndicatorAt(95, 250);

// The flag rows: the ids of the buttons for 1 and 0, and the row's y.
struct FlagRow {
  StepFlag flag;
  int oneId;
  int zeroId;
  int y;
};
// flags_ and the values in refresh() are indexed by row, so they must keep this order, and another
// row needs a longer flags_.
constexpr FlagRow kFlagRows[] = {
    {StepFlag::Rlo, 211, 212, 40},
    {StepFlag::Cc0, 221, 222, 60},
    {StepFlag::Cc1, 231, 232, 83},
    {StepFlag::Ov, 241, 242, 105},
};

constexpr int kBinId = 251, kDecId = 252, kHexId = 253;

StepFormat FormatOfId(int id) {
  if (id == kBinId) return StepFormat::Binary;
  if (id == kHexId) return StepFormat::Hex;
  return StepFormat::Decimal;
}

int IdOfFormat(StepFormat format) {
  switch (format) {
    case StepFormat::Binary: return kBinId;
    case StepFormat::Hex: return kHexId;
    case StepFormat::Decimal: break;
  }
  return kDecId;
}

QFont FieldFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(16);
  font.setBold(true);
  return font;
}

// The accumulator fields as wide as the window's fixed size allows, side by side.
constexpr QRect kAccu2At(3, 189, 127, 25);
// The left field ends at x = 130, two pixels before this one, which ends at 259 inside the
// window's width of 270.
constexpr QRect kAccu1At(132, 189, 127, 25);

// The field font, smaller where needed for a binary value's 16 digits to fit
// a field of width (inside the edit's own margins of 2 on either side).
QFont AccuFont(StepFormat format, int width) {
  QFont font = FieldFont();
  if (format != StepFormat::Binary) return font;
  const QString digits(16, QLatin1Char('0'));
  // A field 127 wide leaves 123 pixels for the digits. The size drops from 16 one pixel at a time
  // and stops at 8 even if they are still too wide.
  while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(digits) > width - 4)
    font.setPixelSize(font.pixelSize() - 1);
  return font;
}

QLabel* Field(QWidget* parent, int id, QRect place) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::number(id));
  label->setGeometry(place);
  label->setFont(FieldFont());
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

}  // namespace

AccuField::AccuField(std::function<StepFormat()> format, std::function<void()> beep,
                     QWidget* parent)
    : QLineEdit(parent), format_(std::move(format)), beep_(std::move(beep)) {
  // One more than the 16 digits of a binary value.
  setMaxLength(17);
}

void AccuField::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // A sign or a paste shortcut is not a letter or digit and passes unchecked, so changeFormat()
  // has to validate the whole text again.
  const bool checked = enter || (typed.size() == 1 && typed[0].isLetterOrNumber());
  if (checked) {
    // The text the character would give; Enter would add a line break, which no
    // number holds.
    QString after = text();
    // Typing replaces the selection: in "1234" with "23" selected, a typed 5 gives at = 1, then
    // "14", then "154". Without a selection nothing is removed and the character goes in at the
    // cursor.
    const int at = hasSelectedText() ? selectionStart() : cursorPosition();
    after.remove(at, static_cast<int>(selectedText().size()));
    after.insert(at, enter ? QStringLiteral("\r") : typed);
    if (after.size() > maxLength() || !StepFieldAccepts(format_(), after.toStdString())) {
      beep_();
      // The accepted event does not travel on to the panel, where Enter would press the step
      // button.
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

StepPanel::StepPanel(Simulation& simulation, Services& services, QWidget* parent)
    : QWidget(parent), simulation_(simulation), services_(services) {
  // The panel itself must be able to hold the focus, or Enter would not reach its keyPressEvent().
  setFocusPolicy(Qt::StrongFocus);
  block_ = Field(this, 100, QRect(20, 40, 60, 20));
  line_ = Field(this, 101, QRect(20, 105, 60, 20));
  statement_ = Field(this, 102, QRect(80, 140, 100, 20));

  // The fields call this on each checked key, so they follow a change of format_ without being
  // told.
  const auto format = [this] { return format_; };
  const auto beep = [this] { services_.beep(); };
  accu2_ = new AccuField(format, beep, this);
  accu2_->setObjectName(QStringLiteral("103"));
  accu2_->setGeometry(kAccu2At);
  accu1_ = new AccuField(format, beep, this);
  accu1_->setObjectName(QStringLiteral("104"));
  accu1_->setGeometry(kAccu1At);
  for (AccuField* field : {accu2_, accu1_}) {
    field->setFont(FieldFont());
    field->setFrame(false);
  }

  createFlagButtons();
  createFormatButtons();

  step_ = new QPushButton(QStringLiteral("Paso"), this);
  step_->setObjectName(QStringLiteral("150"));
  step_->setGeometry(10, 250, 70, 35);
  step_->setDefault(true);
  connect(step_, &QPushButton::clicked, this, [this] {
    simulation_.Step();
    // Focus goes back to the panel so that the next Enter steps again.
    setFocus();
  });
  run_ = new QPushButton(QStringLiteral("Run"), this);
  run_->setObjectName(QStringLiteral("151"));
  run_->setGeometry(180, 250, 70, 35);
  // Enter on the focused run button presses it, not the step button.
  run_->setAutoDefault(true);
  connect(run_, &QPushButton::clicked, this, [this] { simulation_.Resume(); });
  for (QPushButton* button : {step_, run_}) {
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
  }
}

void StepPanel::createFlagButtons() {
  for (size_t i = 0; i < std::size(kFlagRows); ++i) {
    const FlagRow& row = kFlagRows[i];
    // Radio buttons under one parent exclude each other unless grouped; a group for each row keeps
    // the four flags independent.
    auto* group = new QButtonGroup(this);
    for (const auto& [id, x] : {std::pair{row.oneId, 170}, std::pair{row.zeroId, 210}}) {
      auto* button = new QRadioButton(this);
      button->setObjectName(QString::number(id));
      button->setGeometry(x, row.y + 2, 16, 16);
      button->setFocusPolicy(Qt::NoFocus);
      group->addButton(button, id);
    }
    // idClicked comes from clicks and not from setChecked(), so refresh() can set the buttons
    // without writing the flags back.
    connect(group, &QButtonGroup::idClicked, this, &StepPanel::setFlag);
    flags_[i] = group;
  }
}

void StepPanel::createFormatButtons() {
  auto* box = new QGroupBox(this);
  box->setObjectName(QStringLiteral("250"));
  box->setGeometry(45, 210, 175, 33);
  formats_ = new QButtonGroup(this);
  const std::pair<int, const char*> kButtons[] = {{kBinId, "Bin"}, {kDecId, "Dec"}, {kHexId, "Hex"}};
  // The buttons start at 10, 65 and 120; the last ends at 172, just inside the box's width of 175.
  int x = 10;
  for (const auto& [id, text] : kButtons) {
    auto* button = new QRadioButton(QString::fromLatin1(text), box);
    button->setObjectName(QString::number(id));
    button->setGeometry(x, 8, 52, 20);
    formats_->addButton(button, id);
    x += 55;
  }
  // Must agree with the initial value of format_.
  formats_->button(kDecId)->setChecked(true);
  connect(formats_, &QButtonGroup::idClicked, this, &StepPanel::changeFormat);
}

void StepPanel::refresh() {
  const StepView view = simulation_.RefreshStepView();
  // Type 'O' with number 1 shows "OB 1"; a zero type leaves the field empty.
  block_->setText(view.blockType ? QStringLiteral("%1B %2")
                                       .arg(QLatin1Char(view.blockType))
                                       .arg(view.blockNumber)
                                 : QString());
  line_->setText(QString::number(view.line));
  statement_->setText(QString::fromLatin1(view.statement.c_str()));
  showAccumulators();
  const bool values[] = {view.rlo, view.cc0, view.cc1, view.ov};
  for (size_t i = 0; i < std::size(kFlagRows); ++i)
    flags_[i]->button(values[i] ? kFlagRows[i].oneId : kFlagRows[i].zeroId)->setChecked(true);
  // Only a changed breakpoint state repaints, and then just the indicator's rectangle.
  if (breakShown_ != view.breakpoint) {
    breakShown_ = view.breakpoint;
    update(QRect(kIndicatorAt, kIndicator));
  }
}

void StepPanel::showAccumulators() {
  const PlcMemory& mem = simulation_.Memory();
  // The font depends on the format and is set again each time, so it grows back to full size when
  // binary is left.
  for (AccuField* field : {accu2_, accu1_}) field->setFont(AccuFont(format_, field->width()));
  accu2_->setText(QString::fromStdString(StepFieldText(format_, mem.accu2)));
  accu1_->setText(QString::fromStdString(StepFieldText(format_, mem.accu1)));
}

void StepPanel::setFlag(int id) {
  // An id belongs to one row: 222 is the zero button of Cc0 and clears that flag, 221 sets it.
  for (const FlagRow& row : kFlagRows)
    if (id == row.oneId || id == row.zeroId) simulation_.SetStepFlag(row.flag, id == row.oneId);
  setFocus();
}

// Typed values take effect here: each field is read in the format it was typed
// in and stored when valid (a beep when not); the display changes to the new
// format only when both fields were valid.
void StepPanel::changeFormat(int id) {
  const PlcMemory& mem = simulation_.Memory();
  const std::optional<int16_t> accu1 = StepFieldValue(format_, accu1_->text().toStdString());
  if (!accu1) services_.beep();
  const std::optional<int16_t> accu2 = StepFieldValue(format_, accu2_->text().toStdString());
  if (!accu2) services_.beep();
  // A field that could not be read keeps its value from memory, while a valid one is stored even
  // if the other failed. Clicking the format already checked also comes here and stores the
  // values.
  simulation_.SetAccumulators(accu1.value_or(mem.accu1), accu2.value_or(mem.accu2));
  if (accu1 && accu2) {
    // Changed only after both texts were read in the old format, and before they are written in
    // the new one.
    format_ = FormatOfId(id);
    showAccumulators();
  } else {
    // The click has already moved the mark, so it is put back; the typed text stays for
    // correction.
    formats_->button(IdOfFormat(format_))->setChecked(true);
  }
}

void StepPanel::toggleBreakpoint() {
  services_.beep();
  const PlcMemory& mem = simulation_.Memory();
  if (const BlockRecord* block = mem.currentBlock)
    simulation_.ToggleBreakpoint(block->Type(), block->Number(), mem.resumeLine);
  // Taken from memory after the call instead of flipping breakShown_, so the indicator also agrees
  // with it when there was no block to toggle.
  breakShown_ = mem.currentBreak != 0;
  update(QRect(kIndicatorAt, kIndicator));
}

void StepPanel::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter p(this);
  // The background goes first, as it would cover the indicator.
  p.drawPixmap(0, 0, Picture(QStringLiteral("FondoPaP"), kBackground));
  p.drawPixmap(kIndicatorAt,
               Picture(breakShown_ ? QStringLiteral("BmpPROn") : QStringLiteral("BmpPROff"),
                       kIndicator));
}

void StepPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && kIndicatorHit.contains(event->position().toPoint())) {
    toggleBreakpoint();
    return;
  }
  // A click beside the controls takes the focus out of an accumulator field, so Enter steps again.
  setFocus();
  QWidget::mousePressEvent(event);
}

void StepPanel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // click() runs the same handler as the mouse, including the return of the focus.
    step_->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

StepWindow::StepWindow(Simulation& simulation, Services& services, QWidget* parent)
    : OwnedSubWindow(parent), panel_(new StepPanel(simulation, services)) {
  setObjectName(QStringLiteral("PasoAPaso"));
  setWindowTitle(QStringLiteral("Paso a Paso"));
  // The window deletes itself once closed, so holders need a guarded pointer such as the QPointer
  // in StepCommands.
  setAttribute(Qt::WA_DeleteOnClose);
  // A window of fixed size has no maximise button.
  setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // The panel is created without a parent; from here the window owns it.
  setWidget(panel_);
  setFixedSize(kSize);
}

// The MDI area maximises a child that opens while another one is maximised; this
// window keeps its fixed size and frame instead.
void StepWindow::changeEvent(QEvent* event) {
  QMdiSubWindow::changeEvent(event);
  // Queued so that the restore runs after the current state change has finished, not inside it.
  // The change it causes finds the window no longer maximised, which ends the cycle.
  if (event->type() == QEvent::WindowStateChange && isMaximized())
    QMetaObject::invokeMethod(this, &QMdiSubWindow::showNormal, Qt::QueuedConnection);
}

}  // namespace orvex
