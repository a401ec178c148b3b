// The controller link for the desktop program: the AS511 link of as511_link.h
// on a thread of its own, so that no wait on the serial line holds up the
// window thread for longer than 50 ms.
//
// Begin starts any operation and returns at once; the window thread polls the
// future from its timer. The ControllerLink operations are the same operations
// waited for, except the online status: StatusStart sends the list and the
// link then refreshes the values on its thread, StatusRead hands over the values
// of the last complete exchange at once and fails once the line has failed.
// Abort ends the exchange under way within milliseconds and drops queued ones.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "link/as511_link.h"

namespace orvex {

class SerialLink : public ControllerLink {
 public:
  explicit SerialLink(LinkPorts ports);
  ~SerialLink() override;
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  using Operation = std::function<bool(ControllerLink&)>;
  std::future<bool> Begin(Operation operation);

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
  LinkError LastError() const override;

  // How many complete status exchanges the thread has made since StatusStart.
  unsigned long StatusExchanges() const;

 private:
  void Work();
  bool Wait(Operation operation) { return Begin(std::move(operation)).get(); }
  // The operations that are the same operation waited for: run on the thread.
  template <typename... Params, typename... Args>
  bool Forward(bool (ControllerLink::*operation)(Params...), Args&... args) {
    return Wait([&](ControllerLink& l) { return (l.*operation)(args...); });
  }

  As511Link link_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<Operation, std::promise<bool>>> queue_;
  bool quit_ = false;
  LinkError error_;
  // Online status, shared with the thread under the mutex.
  bool polling_ = false;
  bool statusFailed_ = false;
  StatusRequestTable statusTable_;
  unsigned long exchanges_ = 0;
  std::thread thread_;
};

}  // namespace orvex
