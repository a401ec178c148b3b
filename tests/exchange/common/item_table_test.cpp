/*
 * Checks a table of 50 name and value slots through its free functions, with indexes that count
 * from 1. Each test starts from slots reset to kItemUnset, adds names in order, and reads them
 * back through Name, GetValueItem or the flat image GetRegStatus writes. The cases sit at the
 * edges: a full table, indexes just outside the slots, names too long for a slot, and a count
 * field that holds nonsense.
 */
#include "exchange/common/item_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "exchange/common/real6.h"

namespace orvex {
namespace {

class ItemTableOps : public ::testing::Test {
 protected:
  void SetUp() override { ResetSlots(table, kItemUnset); }
  std::string Name(int index) {
    char buffer[16];
    // The fill leaves no zero byte in the buffer, so the returned string ends correctly only if
    // GetNameItem writes the terminator itself.
    std::memset(buffer, 'x', sizeof buffer);
    GetNameItem(table, index, buffer);
    return buffer;
  }
  ItemTable table{};
};

TEST_F(ItemTableOps, FullTableRefusesTheFiftyFirstName) {
  for (int i = 1; i <= 50; ++i) ASSERT_TRUE(AddNameItem(table, ("MW" + std::to_string(i)).c_str()));
  EXPECT_FALSE(AddNameItem(table, "LAST"));
  EXPECT_EQ(table.count, 50);
  unsigned char all[kRegStatusSize];
  GetRegStatus(table, all);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(all), sizeof all).find("LAST"), std::string::npos);
  EXPECT_EQ(Name(50), "MW50");
}

TEST_F(ItemTableOps, NamesAreCutToFifteenAndKeptAsGiven) {
  ASSERT_TRUE(AddNameItem(table, "abcdefghijklmnopqrst"));
  ASSERT_TRUE(AddNameItem(table, ""));
  ASSERT_TRUE(AddNameItem(table, nullptr));
  EXPECT_EQ(Name(1), "abcdefghijklmno");
  EXPECT_EQ(Name(2), "");
  EXPECT_EQ(Name(3), "");
  EXPECT_TRUE(SetNameItem(table, 1, " e 0.0\xE9"));
  EXPECT_EQ(Name(1), " e 0.0\xE9");
  EXPECT_FALSE(SetNameItem(table, 4, "X"));
  EXPECT_FALSE(SetNameItem(table, 0, "X"));
}

TEST_F(ItemTableOps, IndexesOfNameReads) {
  AddNameItem(table, "A");
  AddNameItem(table, "B");
  AddNameItem(table, "C");
  char buffer[16] = "junk";
  // Reading is bounded by the 50 slots and not by the count of 3, so an unused slot succeeds with
  // an empty name. A refused index still empties the buffer.
  EXPECT_TRUE(GetNameItem(table, 50, buffer));
  EXPECT_STREQ(buffer, "");
  std::strcpy(buffer, "junk");
  EXPECT_FALSE(GetNameItem(table, 51, buffer));
  EXPECT_STREQ(buffer, "");
  std::strcpy(buffer, "junk");
  EXPECT_FALSE(GetNameItem(table, 0, buffer));
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(GetNameItem(table, -1, buffer));
}

TEST_F(ItemTableOps, ValuesChangeOnlyWhenTheNumberDiffers) {
  AddNameItem(table, "E  000.0");
  EXPECT_EQ(SetValueItem(table, 1, kReal6Zero), SetValueResult::Changed);  // from ItemUnset
  EXPECT_EQ(SetValueItem(table, 1, kReal6Zero), SetValueResult::Unchanged);
  EXPECT_EQ(SetValueItem(table, 1, Real6FromDouble(1)), SetValueResult::Changed);
  // Values are bounded by the count: with one name added, slot 2 exists but is refused.
  EXPECT_EQ(SetValueItem(table, 2, Real6FromDouble(1)), SetValueResult::BadIndex);
  Real6 v = kItemUnset;
  EXPECT_TRUE(GetValueItem(table, 1, &v));
  EXPECT_EQ(Real6ToDouble(v), 1.0);
  v = kItemUnset;
  EXPECT_FALSE(GetValueItem(table, 2, &v));
  EXPECT_EQ(Real6ToDouble(v), 0.0);
}

TEST_F(ItemTableOps, RegStatusIsAlwaysElevenHundredBytes) {
  AddNameItem(table, "MW 010");
  unsigned char all[kRegStatusSize + 1];
  std::memset(all, 0xAA, sizeof all);
  GetRegStatus(table, all);
  EXPECT_EQ(all[kRegStatusSize], 0xAA);
  EXPECT_EQ(all[0], 6);
  EXPECT_EQ(std::memcmp(all + 1, "MW 010", 6), 0);
  // A slot takes 22 bytes: the length, 15 characters and 6 value bytes. Slot 50 starts at 22 * 49
  // = 1078, so its value starts at 1094 and ends with the image at 1099.
  EXPECT_EQ(all[22 * 49 + 16], kItemUnset.bytes[0]);  // the last slot's value
}

TEST_F(ItemTableOps, ACorruptCountNeverReachesBeyondTheSlots) {
  for (int16_t bad : {int16_t{-5}, int16_t{51}, int16_t{32767}}) {
    table.count = bad;
    EXPECT_LE(ValidCount(table), 50);
    EXPECT_EQ(SetValueItem(table, 51, kReal6Zero), SetValueResult::BadIndex);
    EXPECT_FALSE(SetNameItem(table, 0, "X"));
  }
  table.count = 32767;
  EXPECT_FALSE(AddNameItem(table, "X"));
  std::memset(table.entries[0].name, 'Z', kItemNameMax);
  table.entries[0].length = 200;  // a stale length from a crashed writer
  // The stored length of 200 is cut to the 15 characters a name can hold.
  EXPECT_EQ(Name(1).size(), 15u);
}

}  // namespace
}  // namespace orvex
