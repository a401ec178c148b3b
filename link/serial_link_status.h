// The controller status window and the controller force dialog on the serial
// link (status/controller_status.h): the online status comes from the link's
// thread, and forcing is handed to it without waiting, since callers ignore the
// answer and the window thread must not wait on the line.
#pragma once

#include <memory>

#include "link/serial_link.h"
#include "status/controller_status.h"

namespace orvex {

class SerialLinkStatus : public ControllerStatus {
 public:
  explicit SerialLinkStatus(std::shared_ptr<SerialLink> link) : link_(std::move(link)) {}

  bool StatusStart(StatusRequestTable& table, int port) override { return link_->StatusStart(table, port); }
  bool StatusRead(StatusRequestTable& table) override { return link_->StatusRead(table); }
  void StatusStop(StatusRequestTable& table) override { link_->StatusStop(table); }
  bool Force(const StatusRequestEntry& entry, int port) override {
    link_->Begin([entry, port](ControllerLink& l) { return l.Force(entry, port); });
    return true;
  }
  void Abort() override { link_->Abort(0); }

 private:
  std::shared_ptr<SerialLink> link_;
};

}  // namespace orvex
