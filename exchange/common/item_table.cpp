/*
 * Works on the fixed 50-slot table directly, turning each 1-based index into entries[index - 1].
 * Setters and the value getter refuse a slot beyond the count, while the name getter reads any of
 * the 50. Results tell the caller whether a notification is due.
 */
#include "exchange/common/item_table.h"

#include <algorithm>
#include <cstring>

#include "exchange/common/real6.h"

namespace orvex {

// GetRegStatus copies the entries as raw bytes, so padding would shift the records.
static_assert(sizeof(ItemEntry) == kItemEntrySize);
static_assert(sizeof(ItemEntry) * kItemSlots == kRegStatusSize);

int ValidCount(const ItemTable& table) {
  return std::clamp<int>(table.count, 0, kItemSlots);
}

void ResetSlots(ItemTable& table, Real6 fill) {
  for (ItemEntry& e : table.entries) {
    e.length = 0;
    std::memset(e.name, 0, sizeof e.name);
    e.value = fill;
  }
  table.count = 0;
}

void StoreName(ItemEntry& entry, const char* name) {
  // Stored names carry no NUL, and bytes past the new length stay: "TANK" over "PRESSURE" leaves
  // "SURE" behind length 4.
  const size_t n = name ? strnlen(name, kItemNameMax) : 0;
  std::memcpy(entry.name, name ? name : "", n);
  entry.length = static_cast<unsigned char>(n);
}

bool AddNameItem(ItemTable& table, const char* name) {
  // A count of -3 is taken as 0, so the name goes to slot 1 and the count becomes 1.
  const int count = ValidCount(table);
  if (count >= kItemSlots) return false;
  StoreName(table.entries[count], name);
  table.count = static_cast<int16_t>(count + 1);
  return true;
}

bool GetNameItem(const ItemTable& table, int index, char* buffer) {
  if (!buffer) return false;
  if (index < 1 || index > kItemSlots) {
    buffer[0] = '\0';
    return false;
  }
  const ItemEntry& e = table.entries[index - 1];
  // The length byte can hold up to 255; the limit keeps the copy inside name and the 16-byte
  // buffer.
  const size_t n = std::min<size_t>(e.length, kItemNameMax);
  std::memcpy(buffer, e.name, n);
  buffer[n] = '\0';
  return true;
}

bool SetNameItem(ItemTable& table, int index, const char* name) {
  if (!InUse(table, index)) return false;
  StoreName(table.entries[index - 1], name);
  return true;
}

bool GetValueItem(const ItemTable& table, int index, Real6* value) {
  if (!value) return false;
  if (!InUse(table, index)) {
    *value = kReal6Zero;
    return false;
  }
  *value = table.entries[index - 1].value;
  return true;
}

SetValueResult SetValueItem(ItemTable& table, int index, Real6 value) {
  if (!InUse(table, index)) return SetValueResult::BadIndex;
  Real6& stored = table.entries[index - 1].value;
  if (Real6Equal(stored, value)) return SetValueResult::Unchanged;
  stored = value;
  return SetValueResult::Changed;
}

void GetRegStatus(const ItemTable& table, unsigned char* buffer) {
  if (buffer) std::memcpy(buffer, table.entries, kRegStatusSize);
}

}  // namespace orvex
