/*
 * Records chosen operands tick by tick into a diagram window and keeps the choice in the settings.
 * TraceCommands holds the recorder, feeds it at the end of each simulation tick and shows one
 * window on it at a time. A new sample reaches TraceWindow::sampled through the recorder's
 * listener, then the diagram and, less often, the scroll bar. Opening starts the recorder before
 * the window is built; closing stores operands and geometry while the window still exists, then
 * stops recording.
 */
#include "ui/status/trace_window.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "simulation/simulation.h"
#include "platform/host.h"
#include "platform/file_service.h"
#include "platform/profile_file.h"
#include "ui/platform/commands.h"
#include "ui/platform/services.h"
#include "trace/trace_export.h"
#include "ui/status/trace_diagram.h"

namespace orvex {
namespace {

const QRect kDefaultPlace(0, 0, 760, 380);

std::string OperandKey(int i) { return "Operando" + std::to_string(i); }

}  // namespace

std::vector<OperandRef> ReadTraceOperands(const ProfileFile& profile) {
  std::vector<OperandRef> operands;
  // The stored count is clamped because the settings may hold any number. An entry that does not
  // parse is skipped, so the result can be shorter than the count and later operands move up.
  const int count = std::clamp(profile.GetInt(kTraceSection, "Operandos", 0), 0, kTraceMaxLanes);
  for (int i = 1; i <= count; ++i)
    if (const auto ref = ParseOperandText(profile.GetString(kTraceSection, OperandKey(i), "")))
      operands.push_back(*ref);
  return operands;
}

// Keys are numbered from 1. Entries left from an earlier, longer list stay in the section, but
// reading stops at the new count.
void WriteTraceOperands(const std::vector<OperandRef>& operands, ProfileFile& profile) {
  profile.SetInt(kTraceSection, "Operandos", static_cast<int>(operands.size()));
  for (size_t i = 0; i < operands.size(); ++i)
    profile.SetString(kTraceSection, OperandKey(static_cast<int>(i) + 1), OperandText(operands[i]));
}

// ---- The window

TraceWindow::TraceWindow(TraceRecorder& recorder, Services& services, QWidget* parent)
    : QMdiSubWindow(parent), recorder_(recorder), services_(services) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("DiagramaTiempos"));
  setWindowTitle(QStringLiteral("Diagrama de tiempos"));

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(4, 4, 4, 4);
  auto* row = new QHBoxLayout;
  kind_ = new QComboBox;
  // Items are added in the order of the enum, so the combo's index is the OperandKind; the casts
  // from currentIndex depend on this.
  for (int k = 0; k < kOperandKindCount; ++k)
    kind_->addItem(QString::fromLatin1(OperandKindName(static_cast<OperandKind>(k))));
  number_ = new QSpinBox;
  third_ = new QSpinBox;
  add_ = new QPushButton(QStringLiteral("Añadir"));
  remove_ = new QPushButton(QStringLiteral("Quitar"));
  pause_ = new QToolButton;
  pause_->setText(QStringLiteral("Pausa"));
  pause_->setCheckable(true);
  auto* zoomOut = new QToolButton;
  zoomOut->setText(QStringLiteral("−"));
  zoomOut->setToolTip(QStringLiteral("Reducir"));
  auto* zoomIn = new QToolButton;
  zoomIn->setText(QStringLiteral("+"));
  zoomIn->setToolTip(QStringLiteral("Ampliar"));
  auto* exportButton = new QPushButton(QStringLiteral("Exportar..."));
  cursorLabel_ = new QLabel;
  cursorLabel_->setMinimumWidth(90);
  for (QWidget* w : std::initializer_list<QWidget*>{kind_, number_, third_, add_, remove_, pause_,
                                                    zoomOut, zoomIn, exportButton})
    row->addWidget(w);
  row->addWidget(cursorLabel_, 1);
  column->addLayout(row);

  diagram_ = new TraceDiagram(recorder_);
  auto* scroll = new QScrollArea;
  scroll->setWidget(diagram_);
  // The diagram follows the viewport's width, while its minimum height, set from the lane count,
  // brings in vertical scrolling. Sideways movement is in time and belongs to the separate bar
  // below.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFrameShape(QFrame::NoFrame);
  column->addWidget(scroll, 1);
  time_ = new QScrollBar(Qt::Horizontal);
  column->addWidget(time_);
  setWidget(body);

  connect(kind_, &QComboBox::currentIndexChanged, this, [this] { kindChanged(); });
  // The third field is remembered separately for data blocks and for bits, so switching between DW
  // and a bit kind brings back the last value of each.
  connect(third_, &QSpinBox::valueChanged, this, [this](int v) {
    (static_cast<OperandKind>(kind_->currentIndex()) == OperandKind::DW ? blockThird_ : bitThird_) = v;
  });
  connect(add_, &QPushButton::clicked, this, &TraceWindow::addChosen);
  connect(remove_, &QPushButton::clicked, this, &TraceWindow::removeSelected);
  connect(pause_, &QToolButton::toggled, this, &TraceWindow::setPaused);
  connect(zoomIn, &QToolButton::clicked, this, [this] { zoom(1); });
  connect(zoomOut, &QToolButton::clicked, this, [this] { zoom(-1); });
  connect(exportButton, &QPushButton::clicked, this, &TraceWindow::exportDiagram);
  connect(time_, &QScrollBar::valueChanged, this, [this](int value) {
    // At the newest tick a live view is already where the bar asks, so it stays live.
    if (static_cast<uint32_t>(value) >= recorder_.NextTick() && !diagram_->paused()) return;
    // Moving back in time pauses the view.
    if (!diagram_->paused()) pause_->setChecked(true);
    // Must follow the pausing above, as setViewEnd does nothing while the view is live.
    diagram_->setViewEnd(static_cast<uint32_t>(value));
  });
  connect(diagram_, &TraceDiagram::cursorMoved, this,
          [this] { cursorLabel_->setText(diagram_->cursorText()); });
  connect(diagram_, &TraceDiagram::laneSelected, this, [this] { updateControls(); });
  // The combo was filled before its signal was connected, so the ranges for the first kind are set
  // here.
  kindChanged();
  updateControls();
}

OperandRef TraceWindow::chosenOperand() const {
  return ClampOperand({static_cast<OperandKind>(kind_->currentIndex()), number_->value(), third_->value()});
}

void TraceWindow::chooseOperand(const OperandRef& ref) {
  const OperandRef clamped = ClampOperand(ref);
  // The kind goes first: changing it runs kindChanged, which sets the ranges that the two values
  // below must fit.
  kind_->setCurrentIndex(static_cast<int>(clamped.kind));
  number_->setValue(clamped.number);
  third_->setValue(clamped.third);
}

// The selectors' ranges follow the kind, as in a status cell: the number up to
// the kind's maximum, the third field a bit for E, A and M, a data block for DW,
// and disabled otherwise.
void TraceWindow::kindChanged() {
  const auto kind = static_cast<OperandKind>(kind_->currentIndex());
  number_->setRange(0, OperandMaximum(kind));
  // Without the blocker, setRange could overwrite the remembered value before it is restored.
  // Going from DW block 10 to a bit kind would clamp 10 to 7 and store 7 as the last bit.
  const QSignalBlocker block(third_);
  if (IsBitKind(kind)) {
    third_->setRange(0, 7);
    third_->setValue(bitThird_);
  } else if (kind == OperandKind::DW) {
    third_->setRange(2, 255);
    third_->setValue(blockThird_);
  }
  third_->setEnabled(IsBitKind(kind) || kind == OperandKind::DW);
}

void TraceWindow::addChosen() {
  // A refused operand only beeps and leaves the diagram and buttons as they are.
  if (!recorder_.AddLane(chosenOperand())) {
    services_.beep();
    return;
  }
  diagram_->lanesChanged();
  updateControls();
}

void TraceWindow::removeSelected() {
  const int lane = diagram_->selectedLane();
  if (lane < 0) return;
  // Lanes after the removed one move to a new index, so the selection is cleared rather than left
  // on a different operand.
  recorder_.RemoveLane(lane);
  diagram_->setSelectedLane(-1);
  diagram_->lanesChanged();
  updateControls();
}

void TraceWindow::setPaused(bool paused) {
  // When the button differs, setChecked runs this method again through toggled, and the rest then
  // runs twice. That is harmless, since the diagram takes its frozen end only on the change from
  // live to paused.
  if (pause_->isChecked() != paused) pause_->setChecked(paused);  // comes back here
  diagram_->setPaused(paused);
  updateScrollBar();
}

void TraceWindow::zoom(int steps) {
  // Each step doubles or halves the scale. From the default of 4 pixels per tick, three steps in
  // reach the maximum of 32 and eight steps out the minimum of 1/64; the diagram clamps beyond
  // that.
  diagram_->setPixelsPerTick(diagram_->pixelsPerTick() * std::pow(2.0, steps));
  updateScrollBar();
}

void TraceWindow::sampled() {
  diagram_->sampled();
  // The scroll bar's thumb moves by a pixel only every so many ticks; repainting
  // it at every tick would cost more than the diagram.
  const uint32_t held = recorder_.NextTick() - recorder_.FirstTick() + diagram_->visibleTicks();
  // With 7400 ticks across a bar 740 pixels wide, the bar is updated every 10 ticks. The lower
  // bounds avoid a division by zero and an interval of 0.
  const uint32_t ticksPerPixel = std::max<uint32_t>(1, held / static_cast<uint32_t>(std::max(1, time_->width())));
  if (recorder_.NextTick() - scrollTick_ >= ticksPerPixel) updateScrollBar();
}

void TraceWindow::updateScrollBar() {
  scrollTick_ = recorder_.NextTick();
  // Changing the range or value would otherwise emit valueChanged, whose handler can pause a live
  // view.
  const QSignalBlocker block(time_);
  const uint32_t visible = diagram_->visibleTicks();
  const uint32_t last = recorder_.NextTick();
  // The bar's value is the view's end, so its minimum is the end of the earliest full view:
  // history 0 to 1000 with 162 visible ticks gives 162 to 1000. A history shorter than the plot
  // gives an empty range.
  const uint32_t first = std::min(last, recorder_.FirstTick() + visible);
  time_->setRange(static_cast<int>(first), static_cast<int>(last));
  time_->setPageStep(static_cast<int>(visible));
  time_->setSingleStep(std::max(1, static_cast<int>(visible / 10)));
  // Set after the range, which would clamp it against the old limits otherwise.
  time_->setValue(static_cast<int>(diagram_->viewEnd()));
}

void TraceWindow::updateControls() {
  add_->setEnabled(recorder_.LaneCount() < kTraceMaxLanes);
  remove_->setEnabled(diagram_->selectedLane() >= 0);
}

void TraceWindow::exportDiagram() {
  QString path;
  const QStringList filters{QStringLiteral("Diagrama VCD (*.vcd)"), QStringLiteral("Diagrama SVG (*.svg)"),
                            QStringLiteral("Imagen PNG (*.png)")};
  if (!services_.saveFile(this, QStringLiteral("Exportar diagrama"), filters, path)) return;
  writeExport(path);
}

// The name's ending picks the format. VCD takes the whole held history, while SVG and PNG take the
// current view. Returns true only after a successful write; an unknown ending or a failed write
// shows a message.
bool TraceWindow::writeExport(const QString& path) {
  const std::filesystem::path target(QFile::encodeName(path).toStdString());
  const std::optional<TraceFormat> format = TraceFormatForPath(target.string());
  if (!format) {
    services_.messageBox(this, QStringLiteral("El nombre del fichero debe terminar\r\nen .vcd, .svg o .png"),
                         QStringLiteral("AVISO"), mb::kOk | mb::kIconInformation);
    return false;
  }
  const uint32_t to = diagram_->viewEnd();
  // Limits the start to ticks still held, as the diagram's own painting does.
  const uint32_t from = std::min(std::max(diagram_->viewStart(), recorder_.FirstTick()), to);
  std::string bytes;
  if (*format == TraceFormat::Vcd) {
    bytes = TraceVcd(recorder_, recorder_.FirstTick(), recorder_.NextTick());
  } else if (*format == TraceFormat::Svg) {
    // Keeps the screen's scale: 162 ticks at 4 pixels per tick give a width of 648. An empty view
    // still gets 1.
    const int width = std::max(1, static_cast<int>(std::lround((to - from) * diagram_->pixelsPerTick())));
    bytes = TraceSvg(recorder_, from, to, width);
  } else {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    diagram_->picture().save(&buffer, "PNG");
    bytes = buffer.data().toStdString();
  }
  const WriteResult written = FileService::Current().Write(target, bytes);
  if (written) return true;
  services_.messageBox(this,
                       QStringLiteral("No se puede escribir el fichero\r\n") + path + QStringLiteral("\r\n") +
                           QString::fromStdString(written.reason),
                       QStringLiteral("ERROR"), mb::kOk | mb::kIconStop);
  return false;
}

void TraceWindow::closeEvent(QCloseEvent* event) {
  // Emitted before the base class handles the event, so the receiver can still read the window's
  // geometry.
  Q_EMIT closing();
  QMdiSubWindow::closeEvent(event);
}

// ---- The command

TraceCommands::TraceCommands(Simulation& simulation, QMdiArea& mdi, Services& services,
                             ProfileFile& profile)
    : simulation_(simulation), mdi_(mdi), services_(services), profile_(profile) {
  tickObserver_ = simulation_.AddTickObserver(
      TickPoint::EndOfTick, [this](Simulation& simulation) { recorder_.Sample(simulation.Memory()); });
  // The diagram records at every tick while it is open, running or not.
  tickDemand_ = simulation_.AddTickDemand([this] { return recording_; });
}

TraceCommands::~TraceCommands() {
  // Both callbacks capture this and must be gone before the object is.
  simulation_.RemoveTickObserver(tickObserver_);
  simulation_.RemoveTickDemand(tickDemand_);
  recorder_.SetListener(nullptr);
  // The window must not outlive the recorder it draws.
  if (window_) {
    // Deleting a widget sends no close event, so closing() does not run here. Operands and place
    // are stored only if the window was closed beforehand.
    window_->disconnect();
    delete window_.data();
  }
}

bool TraceCommands::handleCommand(int number) {
  if (number != cmd::kTraceDiagram) return false;
  open();
  return true;
}

std::optional<CommandState> TraceCommands::commandState(int number) const {
  if (number != cmd::kTraceDiagram) return std::nullopt;
  return CommandState{};
}

void TraceCommands::open() {
  // A second request brings the open window forward, without restarting the recorder and losing
  // its history.
  if (window_) {
    mdi_.setActiveSubWindow(window_);
    return;
  }
  const ProfileFile& profile = profile_;
  // Comes before the window, because the diagram's constructor already reads the lane count to set
  // its height.
  recorder_.Start(ReadTraceOperands(profile));
  recording_ = true;
  simulation_.NoteTickDemand();
  auto* window = new TraceWindow(recorder_, services_);
  mdi_.addSubWindow(window);
  // Set after addSubWindow so that the place is relative to the MDI area. The minimum of 200 by
  // 120 keeps a tiny or negative stored size usable.
  window->setGeometry(profile.GetInt(kTraceSection, "DiagramaX", kDefaultPlace.x()),
                      profile.GetInt(kTraceSection, "DiagramaY", kDefaultPlace.y()),
                      std::max(200, profile.GetInt(kTraceSection, "DiagramaW", kDefaultPlace.width())),
                      std::max(120, profile.GetInt(kTraceSection, "DiagramaH", kDefaultPlace.height())));
  QObject::connect(window, &TraceWindow::closing, window, [this] { closing(); });
  // The listener holds a plain pointer to the window, so closing() and the destructor clear it
  // before the window is deleted.
  recorder_.SetListener([window] { window->sampled(); });
  window_ = window;
  window->show();
}

// The operands and the place go to the settings, which the main window writes
// at shutdown; the recorder rests until the window opens again.
void TraceCommands::closing() {
  ProfileFile& profile = profile_;
  std::vector<OperandRef> operands;
  // Read back before Stop, from the recorder rather than the controls, so the stored list has the
  // lanes in their current order.
  for (int lane = 0; lane < recorder_.LaneCount(); ++lane) operands.push_back(recorder_.Operand(lane));
  WriteTraceOperands(operands, profile);
  if (window_) {
    const QRect place = window_->geometry();
    profile.SetInt(kTraceSection, "DiagramaX", place.x());
    profile.SetInt(kTraceSection, "DiagramaY", place.y());
    profile.SetInt(kTraceSection, "DiagramaW", place.width());
    profile.SetInt(kTraceSection, "DiagramaH", place.height());
  }
  recorder_.Stop();
  recorder_.SetListener(nullptr);
  recording_ = false;
  simulation_.NoteTickDemand();
}

}  // namespace orvex
