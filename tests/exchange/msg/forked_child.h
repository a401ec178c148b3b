// A forked child for tests across processes: runs a function in a process of
// its own and reports through a pipe. The child never returns into the test
// framework; it ends with _exit.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>

namespace orvex::test {

class ChildProcess {
 public:
  // body gets the descriptor to write its reports to.
  explicit ChildProcess(const std::function<void(int)>& body) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      body(fds[1]);
      _exit(0);
    }
    close(fds[1]);
    reports_ = fds[0];
  }
  ~ChildProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (reports_ >= 0) close(reports_);
  }
  pid_t pid() const { return pid_; }
  // The next 64-bit report, or fallback when the child ended first.
  int64_t Read(int64_t fallback = -999) {
    int64_t v = 0;
    size_t got = 0;
    while (got < sizeof v) {
      const ssize_t n = read(reports_, reinterpret_cast<char*>(&v) + got, sizeof v - got);
      if (n <= 0) return fallback;
      got += static_cast<size_t>(n);
    }
    return v;
  }
  int Wait() {
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

  static void Report(int fd, int64_t value) {
    [[maybe_unused]] ssize_t n = write(fd, &value, sizeof value);
  }

 private:
  pid_t pid_ = -1;
  int reports_ = -1;
};

}  // namespace orvex::test
