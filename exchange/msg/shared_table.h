// The one ItemTable that every process of a user shares: a POSIX shared-memory
// object of mode 0600 named for the user, guarded by a process-shared robust
// mutex, so that a process that dies holding the lock leaves the table usable.
#pragma once

#include <string>

#include "exchange/common/orvex_items.h"

namespace orvex::msg {

// The object's name: "/orvex-items-UID", or with ORVEX_ITEMS_SHM=TAG in the
// environment "/orvex-items-UID-TAG" (TAG letters, digits, "-" and "_" only,
// else ignored), so that tests running side by side do not share one table.
std::string SharedTableName();

// How long a lock waits for a process that holds it (1000 ms unless set): the
// program's ticks set a short time so that a client stopped in a debugger
// costs a tick no more than that.
void SetLockTimeout(int milliseconds);
// True when the last lock of this process found the table held beyond the
// timeout.
bool LastLockTimedOut();
// Empty when this process can use the shared object; otherwise why not, naming
// the object: it belongs to another user or lets others in.
std::string SharedTableProblem();

// Holds the table's lock while it lives. table() is null when the lock could not
// be had in time (a process that stopped holding it): the operation then fails
// instead of freezing its caller. Without the shared object (see
// SharedTableProblem) table() is a table of this process alone, and shared()
// false.
class TableLock {
 public:
  TableLock();
  ~TableLock();
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;
  ItemTable* table() const { return table_; }
  bool shared() const { return shared_; }

 private:
  ItemTable* table_ = nullptr;
  bool shared_ = false;
};

// Test seams: forget the mapping of this process (the next lock maps it again),
// and remove the object's name.
void DetachSharedTable();
void UnlinkSharedTable();

}  // namespace orvex::msg
