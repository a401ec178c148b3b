// The controller link over AS511 on a serial line, done in the caller's thread:
// every operation is one or more whole transactions and returns when they are
// done or have failed (a silent controller fails within 2 s). orvex-link uses it
// directly; the desktop program goes through SerialLink (serial_link.h), which
// runs it on a thread of its own.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/as511_client.h"
#include "link/byte_channel.h"
#include "link/controller_link.h"
#include "link/link_operand.h"
#include "link/link_ports.h"

namespace orvex {

class As511Link : public ControllerLink {
 public:
  // Block files are read and written through the file service
  // (platform/file_service.h): a failed write keeps the old file.
  explicit As511Link(LinkPorts ports);
  ~As511Link() override;

  bool StatusStart(const StatusRequestTable& table, int port) override;
  bool StatusRead(StatusRequestTable& table) override;
  void StatusStop(const StatusRequestTable& table) override;
  bool Force(const StatusRequestEntry& item, int port) override;
  void Abort(int reserved) override;
  bool RunStop(int port, int mode) override;
  bool Compress(int port) override;
  bool SendBlock(int port, std::string_view blockFile, std::string_view designation) override;
  bool ReceiveBlock(int port, std::string_view destinationFile, std::string_view designation) override;
  bool ReadDirectory(int port, std::string& text, size_t capacity) override;
  bool DeleteBlock(int port, std::string_view designation) override;
  bool EraseAll(int port) override;
  bool ConvertS5D(std::string_view s5dFile, std::string_view destinationFile,
                  std::string_view designation) override;
  bool ReadS5DDirectory(std::string_view s5dFile, std::string& text, size_t capacity) override;
  LinkError LastError() const override { return error_; }

  // Bytes that crossed the line since the port was opened.
  uint64_t LineBytes() const { return channel_ ? channel_->BytesMoved() : 0; }
  // Set from another thread to end the exchange under way within milliseconds.
  std::atomic<bool>& CancelFlag() { return cancel_; }

 private:
  // The client on the port's device, with the controller's addresses learnt;
  // null after setting the error.
  As511Client* Connect(int port);
  bool Fail(LinkError why);
  bool ClientFailed();
  bool ReadStatusValues();
  bool WriteBlockFile(std::string_view path, std::string_view text);
  static FbHeads ProgramFbHeads(std::string_view blockFile);
  static FbHeads ControllerFbHeads(As511Client& client);

  LinkPorts ports_;
  std::atomic<bool> cancel_{false};
  int openPort_ = 0;
  std::unique_ptr<FdChannel> channel_;
  std::unique_ptr<As511Client> client_;
  std::optional<PlcAddresses> areas_;
  LinkClock::time_point quietUntil_{};
  LinkError error_;

  struct StatusEntry {
    size_t index;
    OperandRef operand;
    uint16_t address;
  };
  struct StatusRange {
    uint16_t first, last;
  };
  std::vector<StatusEntry> status_;
  std::vector<StatusRange> ranges_;
  std::vector<double> values_;
  bool statusOn_ = false;
};

}  // namespace orvex
