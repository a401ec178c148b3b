/*
 * Counts how often each label occurs while keeping its first line, so one lookup can tell unique,
 * repeated and missing labels apart.
 */
#include "blocks/label_table.h"

#include "memory/plc_memory.h"

namespace orvex {

LabelTable::LabelTable(const std::vector<StatementLine>& lines, const std::vector<bool>& notLabels) {
  for (size_t i = 0; i < lines.size(); ++i) {
    // A short or empty notLabels excludes nothing past its end.
    if (!lines[i].label || (i < notLabels.size() && notLabels[i])) continue;
    Entry& entry = labels_[*lines[i].label];
    if (entry.count++ == 0) entry.first = static_cast<int>(i) + 1;
  }
}

int LabelTable::Find(std::string_view label, uint8_t& errorCode) const {
  const auto it = labels_.find(std::string(label));
  if (it == labels_.end()) {
    errorCode = kErrLabelMissing;
    return 0;
  }
  // A unique label leaves errorCode untouched, so callers must clear it first.
  if (it->second.count > 1) errorCode = kErrLabelRepeated;
  return it->second.first;
}

}  // namespace orvex
