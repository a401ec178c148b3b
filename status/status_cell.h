// The model of one status cell, shared by the simulation's and the
// controller's windows: the three operand selectors with their ranges, the
// display's memory of what it drew last, and the controller's texts. The cell
// widgets only show these positions and draw the texts handed out here.
#pragma once

#include <optional>
#include <string>

#include "status/controller_status.h"
#include "status/status_operand.h"

namespace orvex {

// Which window a cell belongs to: the number ranges differ.
enum class CellSide { Simulation, Controller };

// The highest number the controller's cells offer for the kind (E, A, EB, AB
// reach 255 there, M and MB stop at 127).
int ControllerOperandMaximum(OperandKind kind);
int CellNumberMaximum(CellSide side, OperandKind kind);

// The selectors of kind (0..11), number and third field. Every change applies
// the kind's ranges: the number clamped to its maximum, the bit to 0..7, and
// for DW the data block raised to at least 2. A bit of 0 or 1 raised so is
// remembered and comes back when the kind leaves DW (E 4.1 → DW shows DB 2 → E
// shows bit 1 again), unless the user chose a block meanwhile.
class CellSelectors {
 public:
  explicit CellSelectors(CellSide side) : side_(side) {}

  // The positions as the settings give them, then the kind's ranges.
  void Setup(const OperandRef& ref);
  void SetKind(int position);
  void SetNumber(int position);
  void SetThird(int position);

  const OperandRef& ref() const { return ref_; }
  OperandKind kind() const { return ref_.kind; }
  // The third field counts for E, A, M and DW; for the others it is disabled
  // and keeps its last value.
  bool thirdEnabled() const { return IsBitKind(ref_.kind) || ref_.kind == OperandKind::DW; }
  int numberMaximum() const { return CellNumberMaximum(side_, ref_.kind); }
  int thirdMinimum() const { return ref_.kind == OperandKind::DW ? 2 : 0; }
  int thirdMaximum() const { return IsBitKind(ref_.kind) ? 7 : 255; }

 private:
  void Apply();

  CellSide side_;
  OperandRef ref_;
  std::optional<int> remembered_;  // the bit a DW raised to 2
};

// What a display draws: the text, and whether the background goes first.
struct DisplayDraw {
  std::string text;
  bool erase = false;
};

// The display's memory. A cell asks on every refresh; the display draws only
// when what it reads differs from what it drew last or a redraw was asked, and
// paints the background only when the text got shorter or a redraw asked for it.
class CellDisplay {
 public:
  // What identifies a reading: a change of any part needs a new text (a data
  // block created with word 0 leaves the dots; a new time base changes 150.2).
  struct Reading {
    double value = 0;
    int extra = 0;
    bool valid = true;
    bool operator==(const Reading&) const = default;
  };

  bool NeedsDraw(const Reading& reading) const { return redraw_ || reading != shown_; }
  // Records the reading as drawn and answers the draw for its text.
  DisplayDraw Take(const Reading& reading, std::string text);
  // The next refresh draws whatever it reads; erase: background first.
  void RequestRedraw(bool erase);

 private:
  Reading shown_;
  size_t shownLength_ = 0;
  bool redraw_ = true;
  bool eraseFirst_ = true;
};

// The display text of a controller cell for a value read from the controller:
// as for the simulation, but never invalid, bits "1" for anything but 0, and a
// timer in decimal as the value itself with two decimals ("1.50").
std::string ControllerCellText(OperandKind kind, double value, DisplayFormat format);

// The operand in the link's notation: the kind padded to 3 characters, the
// number in 3 digits; bits add "." and the bit, data words "." and the block in
// 3 digits ("E  005.3", "MW 010", "DW 012.003", "T  004"). At most 15 characters.
std::string RequestText(const OperandRef& ref);

// What the settings keep of a cell.
struct CellSetting {
  OperandRef ref;
  DisplayFormat format = DisplayFormat::Decimal;
};

}  // namespace orvex
