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

// Holds the table's lock while it lives. table() is null when the lock could not
// be had in time (a process that stopped holding it): the operation then fails
// instead of freezing its caller.
class TableLock {
 public:
  TableLock();
  ~TableLock();
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;
  ItemTable* table() const { return table_; }

 private:
  ItemTable* table_ = nullptr;
  bool shared_ = false;
};

// Test seams: forget the mapping of this process (the next lock maps it again),
// and remove the object's name.
void DetachSharedTable();
void UnlinkSharedTable();

}  // namespace orvex::msg
