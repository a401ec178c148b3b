/*
 * A controller link that plays a script: it logs its calls as text, answers reads from values
 * stored by name, and fails a start or read on request.
 */
#include "status/controller_status.h"

#include <cstdio>

namespace orvex {

bool ScriptedControllerStatus::StatusStart(StatusRequestTable& table, int port) {
  calls.push_back("Start " + std::to_string(port));
  startedNames.clear();
  for (const StatusRequestEntry& entry : table) startedNames.push_back(entry.name);
  return !failStart;
}

bool ScriptedControllerStatus::StatusRead(StatusRequestTable& table) {
  calls.push_back("Read");
  // The call is already logged here, and a failed read leaves the table's values as they were.
  if (failRead) return false;
  for (StatusRequestEntry& entry : table) {
    const auto found = values.find(entry.name);
    // A name without a scripted value reads as 0.
    entry.value = found == values.end() ? 0 : found->second;
  }
  return true;
}

void ScriptedControllerStatus::StatusStop(StatusRequestTable&) { calls.push_back("Stop"); }

bool ScriptedControllerStatus::Force(const StatusRequestEntry& entry, int port) {
  char value[32];
  std::snprintf(value, sizeof value, "%g", entry.value);
  calls.push_back("Force " + entry.name + " = " + value + " on " + std::to_string(port));
  forced.push_back(entry);
  return true;
}

}  // namespace orvex
