/*
 * Runs controller operations on a thread of their own, so that callers hand work over through a
 * queue instead of waiting on the line. Begin queues an operation with a promise; Work runs them
 * in order, answers through the promise and makes the online status exchanges in between. The
 * mutex guards the queue, the status fields and the last error, and is released while the line is
 * in use. Once built, the link is used by that thread alone, except for its cancel flag, which
 * Abort and the destructor set from outside.
 */
#include "link/serial_link.h"

namespace orvex {

// The thread member is declared last, so the mutex, the queue and the flags exist before Work can
// touch them.
SerialLink::SerialLink(LinkPorts ports) : link_(std::move(ports)), thread_([this] { Work(); }) {}

SerialLink::~SerialLink() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    polling_ = false;
  }
  link_.CancelFlag() = true;
  wake_.notify_all();
  thread_.join();
}

std::future<bool> SerialLink::Begin(Operation operation) {
  std::promise<bool> promise;
  std::future<bool> result = promise.get_future();
  {
    std::lock_guard lock(mutex_);
    queue_.emplace_back(std::move(operation), std::move(promise));
  }
  wake_.notify_all();
  return result;
}

// Status exchanges follow each other no faster than the windows refresh, so
// that a fast line (a virtual controller) does not keep a processor busy.
constexpr auto kStatusInterval = std::chrono::milliseconds(50);

void SerialLink::Work() {
  std::unique_lock lock(mutex_);
  auto nextStatus = LinkClock::now();
  for (;;) {
    wake_.wait(lock, [&] { return quit_ || !queue_.empty() || polling_; });
    if (quit_) break;
    // nextStatus counts from the start of the last exchange: after one of 20 ms the thread rests
    // 30 ms, after one of 80 ms not at all. A new operation, a stop or quitting cuts the rest
    // short.
    if (queue_.empty() && LinkClock::now() < nextStatus) {
      wake_.wait_until(lock, nextStatus, [&] { return quit_ || !queue_.empty() || !polling_; });
      continue;
    }
    if (!queue_.empty()) {
      // Moved out and removed before the lock is released, since Begin and Abort may change the
      // queue while the operation runs.
      auto [operation, promise] = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      const bool done = operation(link_);
      const LinkError error = link_.LastError();
      lock.lock();
      error_ = done ? LinkError() : error;
      // Answered after error_ is stored, so a caller woken by the future does not read the error
      // of an earlier operation.
      promise.set_value(done);
      continue;
    }
    // Online status between operations: one exchange, then look at the queue again.
    nextStatus = LinkClock::now() + kStatusInterval;
    StatusRequestTable table = statusTable_;
    lock.unlock();
    const bool read = link_.StatusRead(table);
    const LinkError error = link_.LastError();
    lock.lock();
    // Status was stopped or restarted during the exchange, so its result, good or bad, is dropped.
    // Only an operation on this thread switches polling on, so it cannot have come back on for a
    // new table meanwhile.
    if (!polling_) continue;
    if (read) {
      for (size_t i = 0; i < table.size(); ++i) statusTable_[i].value = table[i].value;
      ++exchanges_;
    } else {
      polling_ = false;
      statusFailed_ = true;
      error_ = error;
    }
  }
  // Operations still queued at the end are answered as failed, so that their callers do not wait
  // for ever.
  for (auto& [operation, promise] : queue_) promise.set_value(false);
  queue_.clear();
}

bool SerialLink::StatusStart(const StatusRequestTable& table, int port) {
  {
    std::lock_guard lock(mutex_);
    // Off until the link has accepted the list, so that Work makes no exchange with the new table
    // too early.
    polling_ = false;
    statusFailed_ = false;
    statusTable_ = table;
    exchanges_ = 0;
  }
  std::future<bool> started = Begin([this, table, port](ControllerLink& l) {
    const bool done = l.StatusStart(table, port);
    // Work calls operations without holding the lock, so taking it here cannot deadlock.
    std::lock_guard lock(mutex_);
    if (done) {
      polling_ = true;
    } else {
      statusFailed_ = true;
    }
    return done;
  });
  // The answer is awaited only as long as the window thread may wait; a start
  // still under way reports its failure through StatusRead.
  if (started.wait_for(std::chrono::milliseconds(40)) == std::future_status::ready) return started.get();
  return true;
}

bool SerialLink::StatusRead(StatusRequestTable& table) {
  std::lock_guard lock(mutex_);
  if (statusFailed_) return false;
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].name == statusTable_[i].name) table[i].value = statusTable_[i].value;
  return true;
}

void SerialLink::StatusStop(const StatusRequestTable& table) {
  {
    std::lock_guard lock(mutex_);
    polling_ = false;
  }
  // The future is dropped: one that comes from a promise does not block when destroyed, so this
  // returns without waiting.
  Begin([table](ControllerLink& l) {
    l.StatusStop(table);
    return true;
  });
}

void SerialLink::Abort(int reserved) {
  std::deque<std::pair<Operation, std::promise<bool>>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(queue_);
    // An acquisition that an abort ends reads as failed, so that the status
    // window switches off rather than show the last values as if they were live.
    statusFailed_ = polling_;
    polling_ = false;
  }
  for (auto& [operation, promise] : dropped) promise.set_value(false);
  link_.CancelFlag() = true;
  Begin([reserved](ControllerLink& l) {
    l.Abort(reserved);
    return true;
  });
}

LinkError SerialLink::LastError() const {
  std::lock_guard lock(mutex_);
  return error_;
}

unsigned long SerialLink::StatusExchanges() const {
  std::lock_guard lock(mutex_);
  return exchanges_;
}

// Forward captures its arguments by reference, which holds because the caller is blocked until the
// answer is there. It must not be called from inside an operation, as the thread would then wait
// for itself.
bool SerialLink::Force(const StatusRequestEntry& item, int port) {
  return Forward(&ControllerLink::Force, item, port);
}
bool SerialLink::RunStop(int port, int mode) {
  return Forward(&ControllerLink::RunStop, port, mode);
}
bool SerialLink::Compress(int port) {
  return Forward(&ControllerLink::Compress, port);
}
bool SerialLink::SendBlock(int port, std::string_view file, std::string_view designation) {
  return Forward(&ControllerLink::SendBlock, port, file, designation);
}
bool SerialLink::ReceiveBlock(int port, std::string_view file, std::string_view designation) {
  return Forward(&ControllerLink::ReceiveBlock, port, file, designation);
}
bool SerialLink::ReadDirectory(int port, std::string& text, size_t capacity) {
  return Forward(&ControllerLink::ReadDirectory, port, text, capacity);
}
bool SerialLink::DeleteBlock(int port, std::string_view designation) {
  return Forward(&ControllerLink::DeleteBlock, port, designation);
}
bool SerialLink::EraseAll(int port) {
  return Forward(&ControllerLink::EraseAll, port);
}
bool SerialLink::ConvertS5D(std::string_view s5d, std::string_view file, std::string_view designation) {
  return Forward(&ControllerLink::ConvertS5D, s5d, file, designation);
}
bool SerialLink::ReadS5DDirectory(std::string_view s5d, std::string& text, size_t capacity) {
  return Forward(&ControllerLink::ReadS5DDirectory, s5d, text, capacity);
}

}  // namespace orvex
