// Runs one program as a child process under limits, for a submission that may
// loop, flood its output or eat memory: fork and exec without a shell (each
// argument one argv element), its own process group, rlimits on memory, CPU
// time and file size, and a wall-clock deadline after which the whole group is
// killed. Safe to call from several threads at once.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace orvex::grading {

struct ChildLimits {
  std::chrono::milliseconds wall{10'000};
  rlim_t memoryBytes = rlim_t{1} << 30;  // address space
  rlim_t cpuSeconds = 11;               // a second beyond the wall limit
  rlim_t fileBytes = rlim_t{16} << 20;   // any file it writes
  size_t outputBytes = size_t{1} << 20;  // standard output and error together
};

struct ChildResult {
  bool started = false;     // false: fork or exec failed (reason in error)
  int exitStatus = -1;      // when it exited
  int signal = 0;           // when a signal ended it (and not our deadline or cap)
  bool timedOut = false;    // killed at the wall-clock deadline
  bool flooded = false;     // killed when its output passed the cap
  std::string out, err;     // what it wrote, up to the cap
  std::string error;
  std::chrono::milliseconds elapsed{0};
};

ChildResult RunChild(const std::vector<std::string>& argv, const std::filesystem::path& workingDirectory,
                     const ChildLimits& limits);

}  // namespace orvex::grading
