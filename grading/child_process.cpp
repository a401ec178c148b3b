#include "grading/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvex::grading {

namespace {

using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reserves terabytes of address space for its shadow memory:
// a sanitized build's runner cannot start under an address-space limit.
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif

// In the child between fork and exec only async-signal-safe calls: everything
// it needs is made before the fork.
[[noreturn]] void ExecChild(char* const* argv, const char* directory, int outFd, int errFd, int nullFd,
                            const ChildLimits& limits, pid_t parent) {
  setpgid(0, 0);
  // In a group of its own it would not get the terminal's Ctrl+C: it ends with
  // the grader instead (and at once if the grader is already gone).
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  dup2(nullFd, STDIN_FILENO);
  dup2(outFd, STDOUT_FILENO);
  dup2(errFd, STDERR_FILENO);
  const rlimit memory{limits.memoryBytes, limits.memoryBytes};
  const rlimit cpu{limits.cpuSeconds, limits.cpuSeconds + 1};
  const rlimit file{limits.fileBytes, limits.fileBytes};
  const rlimit core{0, 0};
  if (kLimitAddressSpace) setrlimit(RLIMIT_AS, &memory);
  setrlimit(RLIMIT_CPU, &cpu);
  setrlimit(RLIMIT_FSIZE, &file);
  setrlimit(RLIMIT_CORE, &core);
  if (chdir(directory) != 0) _exit(127);
  execve(argv[0], argv, environ);
  _exit(127);
}

}  // namespace

ChildResult RunChild(const std::vector<std::string>& args, const std::filesystem::path& workingDirectory,
                     const ChildLimits& limits) {
  ChildResult result;
  const Clock::time_point start = Clock::now();
  std::vector<std::string> copies(args);
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string directory = workingDirectory.string();

  // Close-on-exec everywhere, so that the children of other threads never
  // hold these pipes open.
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return result.error = std::strerror(errno), result;
  if (pipe2(err, O_CLOEXEC) != 0) {
    result.error = std::strerror(errno);
    close(out[0]);
    close(out[1]);
    return result;
  }
  const int nullFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) ExecChild(argv.data(), directory.c_str(), out[1], err[1], nullFd, limits, parent);
  close(out[1]);
  close(err[1]);
  if (nullFd >= 0) close(nullFd);
  if (pid < 0) {
    result.error = std::strerror(errno);
    close(out[0]);
    close(err[0]);
    return result;
  }
  setpgid(pid, pid);  // also here, so that the kill below never misses the group
  result.started = true;

  const Clock::time_point deadline = start + limits.wall;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  bool killed = false;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      break;
    }
    const int ready = poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        if (got < 0 && errno == EINTR) continue;
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
        continue;
      }
      const size_t room = limits.outputBytes - std::min(limits.outputBytes, result.out.size() + result.err.size());
      sinks[i]->append(buffer, std::min(room, static_cast<size_t>(got)));
      if (static_cast<size_t>(got) > room) result.flooded = true;
    }
    if (result.flooded) break;
  }
  if (result.timedOut || result.flooded) {
    kill(-pid, SIGKILL);
    killed = true;
  }
  for (pollfd& fd : fds)
    if (fd.fd >= 0) close(fd.fd);
  // Its output closed, it may still run: wait for it until the deadline.
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, killed ? 0 : WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (done == 0 && Clock::now() >= deadline) {
      result.timedOut = true;
      kill(-pid, SIGKILL);
      killed = true;
    } else if (done == 0) {
      usleep(1000);
    }
  }
  if (WIFEXITED(status)) {
    result.exitStatus = WEXITSTATUS(status);
    if (result.exitStatus == 127 && result.out.empty() && result.err.empty()) {
      result.started = false;
      result.error = "no se puede ejecutar " + args[0];
    }
  } else if (WIFSIGNALED(status) && !killed) {
    result.signal = WTERMSIG(status);
  }
  result.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  return result;
}

}  // namespace orvex::grading
