#include "grading/child_process.h"

#include <csignal>

#include <gtest/gtest.h>

namespace orvex::grading {
namespace {

ChildLimits Short() {
  ChildLimits limits;
  limits.wall = std::chrono::milliseconds(300);
  limits.outputBytes = 4096;
  return limits;
}

ChildResult Shell(const std::string& command, const ChildLimits& limits = Short()) {
  return RunChild({"/bin/sh", "-c", command}, "/", limits);
}

TEST(ChildProcess, OutputAndStatusOfAProgramThatEnds) {
  const ChildResult r = Shell("pwd; echo oops >&2; exit 3");
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitStatus, 3);
  EXPECT_EQ(r.out, "/\n");
  EXPECT_EQ(r.err, "oops\n");
  EXPECT_FALSE(r.timedOut || r.flooded || r.signal);
}

// What a submission may do to its runner: each is stopped and named, and the
// grader goes on.
TEST(ChildProcess, LimitsStopWhatWouldNotEnd) {
  const ChildResult hang = Shell("sleep 30");
  EXPECT_TRUE(hang.timedOut);
  EXPECT_LT(hang.elapsed, std::chrono::seconds(5));

  // A child of the child that keeps the output open dies with its group.
  const ChildResult group = Shell("sleep 30 & wait");
  EXPECT_TRUE(group.timedOut);
  EXPECT_LT(group.elapsed, std::chrono::seconds(5));

  const ChildResult flood = Shell("yes");
  EXPECT_TRUE(flood.flooded);
  EXPECT_EQ(flood.out.size() + flood.err.size(), 4096u);

  const ChildResult crash = Shell("kill -SEGV $$");
  EXPECT_EQ(crash.signal, SIGSEGV);
  EXPECT_FALSE(crash.timedOut);

#if !defined(__SANITIZE_ADDRESS__)  // a sanitized build sets no address-space limit
  ChildLimits small = Short();
  small.memoryBytes = 64u << 20;
  small.wall = std::chrono::seconds(5);
  const ChildResult memory = RunChild({"/usr/bin/python3", "-c", "x = bytearray(256 << 20)"}, "/", small);
  EXPECT_NE(memory.exitStatus, 0);
  EXPECT_NE(memory.err.find("MemoryError"), std::string::npos) << memory.err;
#endif

  const ChildResult missing = RunChild({"/no/such/program"}, "/", Short());
  EXPECT_FALSE(missing.started);
}

}  // namespace
}  // namespace orvex::grading
