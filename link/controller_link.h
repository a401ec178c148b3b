// The controller link: the fourteen operations through which block transfer, the
// controller commands, the controller status window and forcing talk to a real
// controller on a serial port, and read S5D program files.
//
// Every operation answers true when done. A failed operation leaves its reason in
// LastError() and the caller calls Abort() before the next one. Ports are 1 to 4;
// block designations are three characters, the type letter O, P, F or D and the
// number in two hexadecimal digits (O01, D0A).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/link_error.h"
#include "status/controller_status.h"

namespace orvex {

// The online status's table and entries are those of the controller status
// window (status/controller_status.h): names in the request notation ("E  005.3",
// "MW 010", "DW 012.003", "T  004"), values filled in by the link. An entry whose
// name is empty or not an operand is not read.

// Mode argument of RunStop.
inline constexpr int kModeRun = 0;
inline constexpr int kModeStop = 1;

inline constexpr size_t kLinkTextLength = 40;
inline constexpr size_t kDirectoryCapacity = 255;

class ControllerLink {
 public:
  virtual ~ControllerLink() = default;

  // Online status: Start sends the operand list; Read fills the values of every
  // named entry from the last complete exchange and never waits on the line; Stop
  // ends the acquisition.
  virtual bool StatusStart(const StatusRequestTable& table, int port) = 0;
  virtual bool StatusRead(StatusRequestTable& table) = 0;
  virtual void StatusStop(const StatusRequestTable& table) = 0;
  // Writes the value into the operand named by the entry. The caller ignores the
  // result; it is given for scripts.
  virtual bool Force(const StatusRequestEntry& item, int port) = 0;
  // Ends whatever the link was doing and keeps the line silent long enough for
  // the controller to drop the exchange.
  virtual void Abort(int reserved) = 0;

  virtual bool RunStop(int port, int mode) = 0;
  virtual bool Compress(int port) = 0;
  virtual bool SendBlock(int port, std::string_view blockFile, std::string_view designation) = 0;
  virtual bool ReceiveBlock(int port, std::string_view destinationFile,
                            std::string_view designation) = 0;
  // The directory text (directory_text.h), at most `capacity` characters.
  virtual bool ReadDirectory(int port, std::string& text, size_t capacity) = 0;
  virtual bool DeleteBlock(int port, std::string_view designation) = 0;
  virtual bool EraseAll(int port) = 0;

  virtual bool ConvertS5D(std::string_view s5dFile, std::string_view destinationFile,
                          std::string_view designation) = 0;
  virtual bool ReadS5DDirectory(std::string_view s5dFile, std::string& text, size_t capacity) = 0;

  // Why the last operation failed; LinkErrorText gives the text to show.
  virtual LinkError LastError() const = 0;
};

}  // namespace orvex
