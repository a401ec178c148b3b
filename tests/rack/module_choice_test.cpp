/*
 * Feeds slot, module code and parameter to DialogModule and compares the entry it would store,
 * where nullopt stands for a refused choice.
 */
#include "rack/module_choice.h"

#include <gtest/gtest.h>

namespace orvex {
namespace {

struct ChoiceCase {
  const char* name;
  long slot, kind, param;
  std::optional<std::pair<int, int>> stored;  // kind, param
};

TEST(DialogModule, WhatTheDialogsStoreForAChoice) {
  // A parameter may be replaced rather than refused: output code 41 stores 2 for 1, and PT 100
  // turns 4 into 2. Code 0 drops the parameter, so 9 becomes 0.
  const ChoiceCase cases[] = {
      {"digital output 8, blue", 4, 22, 4, std::pair{22, 4}},
      {"digital above slot 7", 33, 11, 5, std::pair{11, 5}},
      {"digital without a colour", 4, 22, 0, std::nullopt},
      {"digital colour 6", 4, 22, 6, std::nullopt},
      {"PT 100 with 4 keeps 2", 2, 36, 4, std::pair{36, 2}},
      {"input with 4", 7, 33, 4, std::pair{33, 4}},
      {"input with 3", 1, 33, 3, std::nullopt},
      {"output with 1 gets 2", 3, 41, 1, std::pair{41, 2}},
      {"output 4..20 mA", 3, 44, 4, std::pair{44, 2}},
      {"analog above slot 7", 8, 33, 4, std::nullopt},
      {"no module empties the slot", 5, 0, 9, std::pair{0, 0}},
      {"unknown code", 1, 37, 1, std::nullopt},
      {"slot outside the rack", 34, 11, 1, std::nullopt},
      {"negative slot", -1, 11, 1, std::nullopt},
  };
  for (const ChoiceCase& c : cases) {
    const std::optional<SlotEntry> entry = DialogModule(c.slot, c.kind, c.param);
    // This must stop the test on a mismatch, because c.stored is dereferenced below on the
    // strength of entry alone.
    ASSERT_EQ(entry.has_value(), c.stored.has_value()) << c.name;
    if (entry) {
      EXPECT_EQ(entry->kind, c.stored->first) << c.name;
      EXPECT_EQ(entry->param, c.stored->second) << c.name;
    }
  }
}

}  // namespace
}  // namespace orvex
