// orvex-plc as a real process on a pseudo-terminal, for the link's tests.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/block_file.h"
#include "blocks/statement_line.h"

namespace orvex::test {

// The statement fields of a block text without comments, one line each: what
// survives a trip to the controller and back.
inline std::string Statements(std::string_view text) {
  ParseOptions options;
  std::string out;
  for (StatementLine l : ParseBlockText(text, options)) {
    if (!l.operation) continue;
    l.comment.reset();
    out += RenderStatementLine(l, options) + "\n";
  }
  return out;
}


class PlcProcess {
 public:
  explicit PlcProcess(std::vector<std::string> options = {"--fast"}) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv{const_cast<char*>(ORVEX_PLC_PATH)};
      for (std::string& o : options) argv.push_back(o.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') device_ += c;
    close(out[0]);
  }
  ~PlcProcess() { Stop(); }
  PlcProcess(const PlcProcess&) = delete;
  PlcProcess& operator=(const PlcProcess&) = delete;

  const std::string& Device() const { return device_; }
  // SIGTERM, and the exit status.
  int Stop() {
    if (pid_ <= 0) return status_;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  std::string device_;
  int status_ = -1;
};

}  // namespace orvex::test
