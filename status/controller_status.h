// What the controller's status window and the controller force dialog need of
// the link to a real controller: start online status for a table of operand
// names, read their values, stop, force one operand, abort after a failure.
//
// Until a real link is attached the program holds NoControllerStatus, whose
// every operation fails: the status window then switches acquisition off at the
// first refresh, as it does for any failing link.
#pragma once

#include <array>
#include <string>

namespace orvex {

inline constexpr int kStatusCells = 50;      // cells of a status window, entries of the table
inline constexpr size_t kRequestNameLength = 15;

// One operand the controller is asked for: its name in the request notation
// ("E  005.3", "MW 010", "DW 012.003") and the value the link fills in.
struct StatusRequestEntry {
  std::string name;
  double value = 0;
};
// Entry i - 1 belongs to controller cell i. Entries beyond the grid keep the
// names they last had.
using StatusRequestTable = std::array<StatusRequestEntry, kStatusCells>;

class ControllerStatus {
 public:
  virtual ~ControllerStatus() = default;
  // True: the values of the table's operands can now be read.
  virtual bool StatusStart(StatusRequestTable& table, int port) = 0;
  // True: every entry's value holds its operand's current value.
  virtual bool StatusRead(StatusRequestTable& table) = 0;
  virtual void StatusStop(StatusRequestTable& table) = 0;
  // Writes one operand; callers ignore the answer.
  virtual bool Force(const StatusRequestEntry& entry, int port) = 0;
  // Called after every failed operation.
  virtual void Abort() = 0;
};

// No controller attached: everything fails, nothing happens.
class NoControllerStatus : public ControllerStatus {
 public:
  bool StatusStart(StatusRequestTable&, int) override { return false; }
  bool StatusRead(StatusRequestTable&) override { return false; }
  void StatusStop(StatusRequestTable&) override {}
  bool Force(const StatusRequestEntry&, int) override { return false; }
  void Abort() override {}
};

}  // namespace orvex
