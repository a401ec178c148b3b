// The jump labels of a block, found in constant time: built once when the block
// is registered, so that decoding a block of many jumps stays linear.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "blocks/statement_line.h"

namespace orvex {

class LabelTable {
 public:
  // Lines marked in `notLabels` (by position, from line 1) are left out: the
  // name of an FB's parameter line is no jump label.
  explicit LabelTable(const std::vector<StatementLine>& lines,
                      const std::vector<bool>& notLabels = {});

  // The first line labelled exactly `label` (with its colon). More than one such
  // line sets errorCode 13; none gives 0 and sets errorCode 14.
  int Find(std::string_view label, uint8_t& errorCode) const;

 private:
  struct Entry {
    int first = 0;
    int count = 0;
  };
  std::unordered_map<std::string, Entry> labels_;
};

}  // namespace orvex
