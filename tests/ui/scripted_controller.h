// A controller link for the tests: answers the values it is given by operand
// name, fails where told to, and records every call.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "status/controller_status.h"

namespace orvex::test {

// The values in `values` by operand name (0 for names it does not know).
class ScriptedControllerStatus : public ControllerStatus {
 public:
  bool StatusStart(StatusRequestTable& table, int port) override {
    calls.push_back("Start " + std::to_string(port));
    startedNames.clear();
    for (const StatusRequestEntry& entry : table) startedNames.push_back(entry.name);
    return !failStart;
  }
  bool StatusRead(StatusRequestTable& table) override {
    calls.push_back("Read");
    if (failRead) return false;
    for (StatusRequestEntry& entry : table) {
      const auto found = values.find(entry.name);
      entry.value = found == values.end() ? 0 : found->second;
    }
    return true;
  }
  void StatusStop(StatusRequestTable&) override { calls.push_back("Stop"); }
  bool Force(const StatusRequestEntry& entry, int port) override {
    char value[32];
    std::snprintf(value, sizeof value, "%g", entry.value);
    calls.push_back("Force " + entry.name + " = " + value + " on " + std::to_string(port));
    forced.push_back(entry);
    return true;
  }
  void Abort() override { calls.push_back("Abort"); }

  std::map<std::string, double> values;
  bool failStart = false;
  bool failRead = false;
  // "Start 1", "Read", "Stop", "Force MB 007 = 5 on 2", "Abort", in order.
  std::vector<std::string> calls;
  std::vector<std::string> startedNames;  // the table's names at the last start
  std::vector<StatusRequestEntry> forced;
};

}  // namespace orvex::test
