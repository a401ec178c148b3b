/*
 * Builds the two modal dialogs in which the user picks a slot and the module for it. Both work on
 * one ModuleExchange owned by the caller: moving the slot selector changes its slot at once, and
 * ok() turns the checked radios into its kind and param. ModuleCommands::runDialogs() reads the
 * exchange after an accepted dialog and either stores the module or opens the other dialog when
 * the kind asks for a switch. The simulation is only read here, except that the digital dialog
 * empties a slot directly for "Ninguno" and "Analógico".
 */
#include "ui/rack/module_dialogs.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "simulation/simulation.h"
#include "ui/platform/pictures.h"
#include "ui/platform/services.h"

namespace orvex {

namespace {

// The digital dialog's radios and what each means.
constexpr int kInput = 103, kOutput = 104, kNone = 105, kAnalog = 114;
// These ids must stay consecutive: showEntry() and ok() convert between them and the last digit of
// the kind by arithmetic, so 106, 107 and 108 are the types 1, 2 and 3.
constexpr int kTrainer = 106, kEight = 107, kFour = 108;
// Colour radios 109..113 and their LED colour codes.
constexpr std::pair<int, int> kColourOfRadio[] = {{109, 3}, {110, 2}, {111, 1}, {112, 4}, {113, 5}};

// The analog dialog's radios: the kind each stands for.
constexpr std::pair<int, int> kKindOfRadio[] = {
    {103, 31}, {104, 32}, {105, 33}, {106, 34}, {107, 35}, {108, 36},
    {109, 41}, {110, 42}, {111, 44}, {112, 43}, {113, 0},  {114, ModuleExchange::kSwitchToDigital},
};
constexpr std::pair<int, int> kCountOfRadio[] = {{115, 1}, {116, 2}, {117, 4}};

// The answer for an unlisted key is the caller's choice; a button group with nothing checked gives
// the key -1, which no table holds.
template <size_t N>
int Lookup(const std::pair<int, int> (&table)[N], int key, int missing) {
  for (const auto& [k, v] : table)
    if (k == key) return v;
  return missing;
}

// Answers 0 for a value that is not in the table. No radio has the id 0, so passing that on to
// CheckOnly() leaves the group with nothing checked.
template <size_t N>
int ReverseLookup(const std::pair<int, int> (&table)[N], int value) {
  for (const auto& [k, v] : table)
    if (v == value) return k;
  return 0;
}

QGroupBox* Frame(QWidget* parent, const char* title, QRect place) {
  auto* frame = new QGroupBox(QString::fromUtf8(title), parent);
  frame->setGeometry(place);
  return frame;
}

// The five LED colours beside the colour radios, top to bottom as they are listed.
QPixmap LedColours(int pitch) {
  static const char* const kLeds[] = {"LedVe", "LedAm", "LedRo", "LedAz", "LedBl"};
  // Four steps and one LED of 11 pixels: with a pitch of 14 that is 67, the height of the label
  // that shows it.
  QPixmap picture(11, pitch * 4 + 11);
  // A new pixmap has undefined contents, so the gaps between the LEDs need clearing first.
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  for (int i = 0; i < 5; ++i)
    p.drawPixmap(0, pitch * i, Picture(QString::fromLatin1(kLeds[i]), QSize(11, 11)));
  return picture;
}

}  // namespace

ModuleDialogBase::ModuleDialogBase(Simulation& simulation, Services& services,
                                   ModuleExchange& exchange, QWidget* parent)
    : QDialog(parent), simulation_(simulation), services_(services), exchange_(exchange) {}

QRadioButton* ModuleDialogBase::radio(int id) const {
  // The search goes through all descendants, because most radios are children of a frame and not
  // of the dialog. An id that does not exist gives null.
  return findChild<QRadioButton*>(QString::number(id));
}

// The id serves twice: as the object name that radio() looks up and as the group id that
// checkedId() returns. Exclusion comes from the group rather than the parent, so radios in
// different frames can still exclude each other, as the analog dialog's kinds do.
QRadioButton* ModuleDialogBase::addRadio(QButtonGroup* group, int id, const char* text,
                                         QWidget* frame, QRect place) {
  auto* button = new QRadioButton(QString::fromUtf8(text), frame);
  button->setObjectName(QString::number(id));
  button->setGeometry(place);
  group->addButton(button, id);
  return button;
}

void ModuleDialogBase::createSelector(QWidget* frame, int maximum) {
  slotText_ = new QLabel(frame);
  slotText_->setObjectName(QStringLiteral("101"));
  slotText_->setGeometry(8, 30, 28, 20);
  slotText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont font = slotText_->font();
  font.setBold(true);
  slotText_->setFont(font);
  selector_ = new QScrollBar(Qt::Vertical, frame);
  selector_->setObjectName(QStringLiteral("102"));
  selector_->setGeometry(42, 20, 16, 44);
  selector_->setRange(0, maximum);
  selector_->setSingleStep(1);
  selector_->setPageStep(1);
}

// Only "Cancelar" is connected here. Each dialog connects button "1" to its own ok(), which may
// refuse and keep the dialog open.
void ModuleDialogBase::createButtons(QPoint at) {
  auto* ok = new QPushButton(QStringLiteral("Aceptar"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setGeometry(at.x(), at.y(), 80, 28);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
  cancel->setObjectName(QStringLiteral("2"));
  cancel->setGeometry(at.x(), at.y() + 36, 80, 28);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ModuleDialogBase::showSlotNumber() {
  slotText_->setText(QStringLiteral("%1").arg(exchange_.slot, 3));
}

int ModuleDialogBase::slotKind(int slot) const {
  return simulation_.Slots().entries[static_cast<size_t>(slot)].kind;
}

int ModuleDialogBase::slotParam(int slot) const {
  return simulation_.Slots().entries[static_cast<size_t>(slot)].param;
}

// An exclusive group does not let its checked button be unchecked, so exclusion is lifted while
// the states are set; an id of 0 then clears them all. setChecked() does not emit clicked, so
// showing an entry never sets off the switch to the other dialog.
void ModuleDialogBase::CheckOnly(QButtonGroup* group, int id) {
  group->setExclusive(false);
  for (QAbstractButton* button : group->buttons()) button->setChecked(group->id(button) == id);
  group->setExclusive(true);
}

// --- "MODULO DIGITAL"

DigitalModuleDialog::DigitalModuleDialog(Simulation& simulation, Services& services,
                                         ModuleExchange& exchange, QWidget* parent)
    : ModuleDialogBase(simulation, services, exchange, parent) {
  setObjectName(QStringLiteral("DIALOG_DIG"));
  setWindowTitle(QStringLiteral("MODULO DIGITAL"));
  setFixedSize(372, 232);

  createSelector(Frame(this, "Nº Puesto", QRect(10, 10, 70, 80)), SlotTable::kSlots - 1);

  mode_ = new QButtonGroup(this);
  QGroupBox* mode = Frame(this, "Modo", QRect(90, 10, 130, 115));
  addRadio(mode_, kInput, "Entrada", mode, QRect(10, 22, 110, 20));
  addRadio(mode_, kOutput, "Salida", mode, QRect(10, 44, 110, 20));
  addRadio(mode_, kNone, "Ninguno", mode, QRect(10, 66, 110, 20));
  QRadioButton* analog = addRadio(mode_, kAnalog, "Analógico", mode, QRect(10, 88, 110, 20));

  type_ = new QButtonGroup(this);
  QGroupBox* type = Frame(this, "Tipo", QRect(230, 10, 132, 92));
  addRadio(type_, kTrainer, "Entrenador", type, QRect(10, 22, 112, 20));
  addRadio(type_, kEight, "8  E /  S", type, QRect(10, 44, 112, 20));
  addRadio(type_, kFour, "4  E / S", type, QRect(10, 66, 112, 20));

  colour_ = new QButtonGroup(this);
  QGroupBox* colour = Frame(this, "Color LED", QRect(90, 130, 130, 94));
  static const char* const kColourTexts[] = {"Verde", "Amarillo", "Rojo", "Azul", "Blanco"};
  for (int i = 0; i < 5; ++i)
    addRadio(colour_, 109 + i, kColourTexts[i], colour, QRect(30, 18 + 14 * i, 92, 14));
  auto* leds = new QLabel(colour);
  leds->setObjectName(QStringLiteral("201"));
  leds->setGeometry(10, 19, 11, 67);
  leds->setPixmap(LedColours(14));

  createButtons(QPoint(256, 152));
  connect(findChild<QPushButton*>(QStringLiteral("1")), &QPushButton::clicked, this,
          &DigitalModuleDialog::ok);
  // "Analógico" closes with OK whatever the outcome, asking for the other dialog.
  connect(analog, &QRadioButton::clicked, this, [this] {
    // The radio is already checked when clicked arrives, so ok() sees kAnalog as the mode, asks
    // for the switch and empties the slot.
    ok();
    if (result() != QDialog::Accepted) accept();
  });

  // The first entry is shown by the direct calls below, not by the selector's signal.
  // exchange_.slot must already be a valid slot, since the table is indexed with it unchecked.
  const QSignalBlocker quiet(selector_);
  selector_->setValue(exchange_.slot);
  showSlotNumber();
  showEntry();
  connect(selector_, &QScrollBar::valueChanged, this, &DigitalModuleDialog::slotChanged);
}

// The tens of the kind give the mode and the units the type. Kind 22 with param 3 checks "Salida",
// radio 107 and colour radio 109.
void DigitalModuleDialog::showEntry() {
  const int k = slotKind(exchange_.slot);
  int c = slotParam(exchange_.slot);
  // A param outside the colour codes is shown as code 1, which is radio 111.
  if (c < 1 || c > 5) c = 1;
  switch (k / 10) {
    case 0:
      CheckOnly(mode_, kNone);
      CheckOnly(type_, 0);
      CheckOnly(colour_, 0);
      break;
    case 1:
    case 2:
      CheckOnly(mode_, k / 10 == 1 ? kInput : kOutput);
      if (k % 10 >= 1 && k % 10 <= 3) CheckOnly(type_, kTrainer + k % 10 - 1);
      CheckOnly(colour_, ReverseLookup(kColourOfRadio, c));
      break;
    case 3:
    case 4:
      CheckOnly(mode_, kAnalog);
      CheckOnly(type_, 0);
      CheckOnly(colour_, 0);
      break;
    default:
      break;
  }
}

// The slot is written straight to the exchange, so it stays chosen even after "Cancelar" and is
// where the next menu command starts.
void DigitalModuleDialog::slotChanged(int slot) {
  exchange_.slot = slot;
  showSlotNumber();
  showEntry();
}

// With "Salida", "8  E /  S" and "Rojo" checked, mode 2, type 2 and colour 1 give kind 22 and
// param 1. No checked radio in a group counts as 0.
void DigitalModuleDialog::ok() {
  exchange_.kind = 0;
  exchange_.slot = selector_->value();
  const int checkedMode = mode_->checkedId();
  const int mode = checkedMode == kOutput ? 2 : checkedMode == kInput ? 1 : 0;
  const int checkedType = type_->checkedId();
  const int type = checkedType >= kTrainer ? checkedType - kTrainer + 1 : 0;
  const int colour = Lookup(kColourOfRadio, colour_->checkedId(), 0);
  if (checkedMode == kAnalog) exchange_.kind = ModuleExchange::kSwitchToAnalog;
  // "Ninguno", "Analógico" and no mode at all end here. The slot is emptied at once and param is
  // left alone; runDialogs() notes the slots emptied on the way to the analog dialog so that it
  // can finish them later.
  if (mode == 0) {
    simulation_.ClearSlotKind(exchange_.slot);
    accept();
    return;
  }
  if (type == 0 || colour == 0) return;  // stays open
  exchange_.kind = 10 * mode + type;
  exchange_.param = colour;
  accept();
}

// --- "ENTRADA / SALIDA ANALÓGICA"

AnalogModuleDialog::AnalogModuleDialog(Simulation& simulation, Services& services,
                                       ModuleExchange& exchange, QWidget* parent)
    : ModuleDialogBase(simulation, services, exchange, parent) {
  setObjectName(QStringLiteral("DIALOG_ANA"));
  setWindowTitle(QStringLiteral("ENTRADA / SALIDA ANALÓGICA"));
  setFixedSize(392, 262);

  kind_ = new QButtonGroup(this);
  QGroupBox* inputs = Frame(this, "ENTRADA", QRect(10, 10, 180, 160));
  static const char* const kInputTexts[] = {"4 x ± 50 mV",  "4 x ± 1 V",       "4 x ± 10 V",
                                            "4 x ± 20 mA",  "4 x 4 ... 20 mA", "2 x PT 100 / 500 mV"};
  for (int i = 0; i < 6; ++i)
    addRadio(kind_, 103 + i, kInputTexts[i], inputs, QRect(10, 22 + 22 * i, 164, 20));
  QGroupBox* outputs = Frame(this, "SALIDA  ", QRect(200, 10, 182, 114));
  static const char* const kOutputTexts[] = {"2 x ± 10 V", "2 x ± 20 mA", "2 x 4 ... 20 mA",
                                             "2 x 1 .. 5 V"};
  // The last two outputs are out of step with their kinds: radio 111 stands for 44 and 112 for 43.
  // Conversions therefore go through kKindOfRadio instead of arithmetic.
  for (int i = 0; i < 4; ++i)
    addRadio(kind_, 109 + i, kOutputTexts[i], outputs, QRect(10, 22 + 22 * i, 164, 20));
  addRadio(kind_, 113, "Ninguno", this, QRect(210, 130, 90, 20));
  QRadioButton* digital = addRadio(kind_, 114, "Digital", this, QRect(210, 152, 90, 20));

  count_ = new QButtonGroup(this);
  QGroupBox* counts = Frame(this, "Nº de Entradas", QRect(10, 176, 180, 50));
  addRadio(count_, 115, " 1 ", counts, QRect(10, 22, 50, 20));
  addRadio(count_, 116, " 2", counts, QRect(65, 22, 50, 20));
  addRadio(count_, 117, " 4", counts, QRect(120, 22, 50, 20));

  createSelector(Frame(this, "Nº Puesto", QRect(200, 176, 70, 76)), SlotTable::kAnalogSlots - 1);
  createButtons(QPoint(300, 130));
  connect(findChild<QPushButton*>(QStringLiteral("1")), &QPushButton::clicked, this,
          &AnalogModuleDialog::ok);
  connect(digital, &QRadioButton::clicked, this, [this] {
    ok();
    if (result() != QDialog::Accepted) accept();
  });

  // Analog modules fit only the first kAnalogSlots slots, but the exchange may hold a higher one
  // from the digital dialog. It has to be replaced before the selector and the entry are shown.
  if (exchange_.slot > SlotTable::kAnalogSlots - 1) {
    services_.beep();
    exchange_.slot = 0;
  }
  const QSignalBlocker quiet(selector_);
  selector_->setValue(exchange_.slot);
  showSlotNumber();
  showEntry();
  connect(selector_, &QScrollBar::valueChanged, this, &AnalogModuleDialog::slotChanged);
}

void AnalogModuleDialog::showEntry() {
  // Both groups start empty, so whatever the stored kind does not determine stays unchecked, such
  // as the count for an output module.
  CheckOnly(kind_, 0);
  CheckOnly(count_, 0);
  const int k = slotKind(exchange_.slot);
  switch (k / 10) {
    case 0:
      CheckOnly(kind_, 113);
      break;
    case 3:
      // Kinds 31 to 36 are radios 103 to 108 in order; kind 35 with param 2 checks 107 and 116.
      if (k % 10 >= 1 && k % 10 <= 6) CheckOnly(kind_, 102 + k % 10);
      CheckOnly(count_, ReverseLookup(kCountOfRadio, slotParam(exchange_.slot)));
      break;
    case 4:
      CheckOnly(kind_, k == 41 || k == 42 || k == 43 || k == 44 ? ReverseLookup(kKindOfRadio, k) : 0);
      break;
    case 1:
    case 2:
      CheckOnly(kind_, 114);
      break;
    default:
      break;
  }
}

// Output modules always have two channels: the counts 1 and 4 are not offered
// while one is stored in the slot.
void AnalogModuleDialog::slotChanged(int slot) {
  exchange_.slot = slot;
  showSlotNumber();
  showEntry();
  // This depends on the kind stored in the slot, not on the radio checked; empty, digital and
  // input slots offer all three counts.
  const bool counts = slotKind(slot) <= 40;
  radio(115)->setEnabled(counts);
  radio(117)->setEnabled(counts);
}

// Unlike the digital dialog's ok(), this changes nothing in the simulation. A group with nothing
// checked leaves its field of the exchange as it came in.
void AnalogModuleDialog::ok() {
  exchange_.slot = selector_->value();
  if (kind_->checkedId() != -1) exchange_.kind = Lookup(kKindOfRadio, kind_->checkedId(), 0);
  const bool counted = count_->checkedId() != -1;
  if (counted) exchange_.param = Lookup(kCountOfRadio, count_->checkedId(), 0);
  // This input kind has at most two channels, so a count of 4 is lowered to 2 instead of being
  // refused.
  if (exchange_.kind == kAnalogInPt100 && exchange_.param == 4) exchange_.param = 2;
  // An input module needs a count the user has checked; a param left over in the exchange does not
  // stand in for it.
  if (exchange_.kind >= 31 && exchange_.kind <= 39 && !counted) {
    services_.beep();
    return;  // stays open
  }
  // Outputs have two channels whatever count is checked: radio 110 with the count 4 still gives
  // kind 42 and param 2.
  if (exchange_.kind >= 41 && exchange_.kind <= 49) exchange_.param = 2;
  accept();
}

}  // namespace orvex
