// The table operations both item libraries share. They change the table and
// answer what changed; the library then sends its own notification, after the
// change is complete and (in the shared table) after its lock is released.
//
// The count is read through ValidCount everywhere, so that a table left
// inconsistent by a crashed process is never read or written outside its slots.
#pragma once

#include <cstdint>

#include "exchange/common/orvex_items.h"

namespace orvex {

int ValidCount(const ItemTable& table);
inline bool InUse(const ItemTable& table, int index) {
  return index >= 1 && index <= ValidCount(table);
}

// Every slot: name empty (stale bytes cleared), value fill; count 0.
void ResetSlots(ItemTable& table, Real6 fill);
// The first 15 bytes of name; a null name stores the empty name.
void StoreName(ItemEntry& entry, const char* name);

// True when added; false on a full table, which is left unchanged.
bool AddNameItem(ItemTable& table, const char* name);
// Slots 1 to 50 regardless of the count; the buffer receives up to 15 bytes and
// a NUL, or the empty string for another index.
bool GetNameItem(const ItemTable& table, int index, char* buffer);
bool SetNameItem(ItemTable& table, int index, const char* name);
// Slots 1 to count; value 0 otherwise.
bool GetValueItem(const ItemTable& table, int index, Real6* value);

enum class SetValueResult { BadIndex, Unchanged, Changed };
SetValueResult SetValueItem(ItemTable& table, int index, Real6 value);
// The 50 slots as 1100 bytes of consecutive 22-byte records.
void GetRegStatus(const ItemTable& table, unsigned char* buffer);

}  // namespace orvex
