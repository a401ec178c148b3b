// The window-message layer: one SOCK_SEQPACKET endpoint per process, windows
// inside it, and a synchronous send that keeps serving while it waits.
//
// Connections are one-way: a process sends requests on the connections it made
// (one per peer process, kept open) and reads the answers there; it serves the
// requests that arrive on the connections it accepted. The epoll descriptor
// holds the listening socket and every accepted connection, so one descriptor
// tells an event loop that something waits.
//
// Serving may run a window procedure that sends again, so every loop re-reads
// the state after a nested call: connections are held by shared pointers and
// marked closed instead of being freed under a caller.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "exchange/common/real6.h"
#include "exchange/msg/endpoint_folder.h"
#include "exchange/msg/message_layer.h"
#include "exchange/msg/message_packet.h"
#include "exchange/msg/quillon.h"

#define QLN_EXPORT extern "C" __attribute__((visibility("default")))

namespace orvex::msg {
namespace {

constexpr int kDispatchBatch = 64;

struct Connection {
  int fd = -1;
  bool stalled = false;     // an answer is overdue: skip sends until it arrives
  uint32_t overdue = 0;     // answers still expected after a timeout
};
using ConnectionPtr = std::shared_ptr<Connection>;

struct Window {
  QlnWindowProc proc = nullptr;
  void* context = nullptr;
};

struct Endpoint {
  pid_t pid = 0;
  int listenFd = -1;
  int epollFd = -1;
  std::string path;
  std::map<int, ConnectionPtr> incoming;   // by descriptor
  std::map<uint32_t, ConnectionPtr> peers; // outgoing, by peer process id
  std::map<uint32_t, Window> windows;
  uint32_t nextWindow = 1;
  uint32_t nextSequence = 1;
  int timeoutMs = 2000;
};

Endpoint& State() {
  static Endpoint endpoint;
  // A forked child inherits the parent's descriptors: forget them (without
  // removing the parent's socket) and start afresh as a process of its own.
  if (endpoint.pid != getpid()) {
    if (endpoint.pid != 0) {
      for (auto& [fd, c] : endpoint.incoming) close(fd), c->fd = -1;
      for (auto& [pid, c] : endpoint.peers) close(c->fd), c->fd = -1;
      if (endpoint.listenFd >= 0) close(endpoint.listenFd);
      if (endpoint.epollFd >= 0) close(endpoint.epollFd);
    }
    const int timeout = endpoint.pid ? endpoint.timeoutMs : 2000;
    endpoint = Endpoint{};
    endpoint.pid = getpid();
    endpoint.timeoutMs = timeout;
  }
  return endpoint;
}

bool SameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

bool SocketAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

std::string PeerPath(uint32_t pid) {
  const std::string folder = EndpointFolder();
  return folder.empty() ? std::string() : folder + "/" + std::to_string(pid);
}

void CloseIncoming(Endpoint& e, int fd) {
  auto it = e.incoming.find(fd);
  if (it == e.incoming.end()) return;
  epoll_ctl(e.epollFd, EPOLL_CTL_DEL, fd, nullptr);
  close(fd);
  it->second->fd = -1;
  e.incoming.erase(it);
}

void DropPeer(Endpoint& e, uint32_t pid) {
  auto it = e.peers.find(pid);
  if (it == e.peers.end()) return;
  close(it->second->fd);
  it->second->fd = -1;
  e.peers.erase(it);
}

ConnectionPtr ConnectPeer(Endpoint& e, uint32_t pid) {
  if (auto it = e.peers.find(pid); it != e.peers.end()) return it->second;
  sockaddr_un addr;
  if (!SocketAddress(PeerPath(pid), addr)) return nullptr;
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || !SameUser(fd)) {
    close(fd);
    return nullptr;
  }
  auto c = std::make_shared<Connection>();
  c->fd = fd;
  e.peers[pid] = c;
  return c;
}

bool SendPacket(int fd, const Packet& p) {
  unsigned char bytes[kPacketSize];
  EncodePacket(p, bytes);
  return send(fd, bytes, sizeof bytes, MSG_NOSIGNAL | MSG_DONTWAIT) ==
         static_cast<ssize_t>(sizeof bytes);
}

// One packet from fd: 1 read, 0 nothing there yet, -1 the connection ended or
// carried something that is not a packet.
int ReadPacket(int fd, Packet& p) {
  unsigned char bytes[kPacketSize + 1];
  const ssize_t n = recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
  if (n < 0) return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
  if (n == 0 || !DecodePacket(bytes, static_cast<size_t>(n), p)) return -1;
  return 1;
}

int64_t CallWindow(Endpoint& e, uint32_t id, const Packet& p, bool& found) {
  auto it = e.windows.find(id);
  found = it != e.windows.end() && it->second.proc;
  if (!found) return 0;
  const Window w = it->second;
  const OrvexWindow handle = (OrvexWindow{static_cast<uint32_t>(e.pid)} << 32) | id;
  return w.proc(w.context, handle, p.message, p.wparam, p.lparam);
}

void Accept(Endpoint& e) {
  const int fd = accept4(e.listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return;
  if (!SameUser(fd)) {
    close(fd);
    return;
  }
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = fd;
  if (epoll_ctl(e.epollFd, EPOLL_CTL_ADD, fd, &ev) != 0) {
    close(fd);
    return;
  }
  auto c = std::make_shared<Connection>();
  c->fd = fd;
  e.incoming[fd] = c;
}

// Serves one waiting event: a new connection, or one request and its answer.
// False when nothing waited.
bool ServeOne(Endpoint& e) {
  if (e.epollFd < 0) return false;
  epoll_event ev{};
  if (epoll_wait(e.epollFd, &ev, 1, 0) != 1) return false;
  if (ev.data.fd == e.listenFd) {
    Accept(e);
    return true;
  }
  auto it = e.incoming.find(ev.data.fd);
  if (it == e.incoming.end()) return true;
  const ConnectionPtr c = it->second;
  Packet request;
  const int got = ReadPacket(c->fd, request);
  if (got < 0 || (got == 0 && (ev.events & (EPOLLHUP | EPOLLERR)))) {
    CloseIncoming(e, c->fd);
    return true;
  }
  if (got == 0 || request.kind != PacketKind::Send) return true;
  bool found = false;
  Packet answer = request;
  answer.result = CallWindow(e, request.window, request, found);
  answer.kind = found ? PacketKind::Answer : PacketKind::NoWindow;
  // The window procedure may have sent in its turn, and the connection may have
  // ended meanwhile; a sender that does not read its answers loses the line.
  if (c->fd >= 0 && !SendPacket(c->fd, answer)) CloseIncoming(e, c->fd);
  return true;
}

// Reads the answers that arrived late; the connection is usable again when
// none is overdue any more.
void CollectLateAnswers(Endpoint& e, uint32_t pid, Connection& c) {
  Packet p;
  int got = 0;
  while (c.overdue > 0 && (got = ReadPacket(c.fd, p)) == 1) --c.overdue;
  if (got < 0) {
    DropPeer(e, pid);
    return;
  }
  c.stalled = c.overdue > 0;
}

int SendRemote(Endpoint& e, uint32_t pid, uint32_t window, const Packet& request,
               int64_t* result) {
  const ConnectionPtr c = ConnectPeer(e, pid);
  if (!c) return 0;
  if (c->stalled) {
    CollectLateAnswers(e, pid, *c);
    if (c->fd < 0 || c->stalled) return 0;
  }
  Packet p = request;
  p.window = window;
  p.sequence = e.nextSequence++;
  if (!SendPacket(c->fd, p)) {
    DropPeer(e, pid);
    return 0;
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(e.timeoutMs);
  for (;;) {
    if (c->fd < 0) return 0;  // a nested call found the peer gone
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      c->stalled = true;
      ++c->overdue;
      return 0;
    }
    pollfd fds[2] = {{c->fd, POLLIN, 0}, {e.epollFd, POLLIN, 0}};
    const int n = poll(fds, e.epollFd >= 0 ? 2 : 1, static_cast<int>(left));
    if (n < 0 && errno != EINTR) return 0;
    if (fds[0].revents) {
      Packet answer;
      const int got = ReadPacket(c->fd, answer);
      if (got < 0) {
        DropPeer(e, pid);
        return 0;
      }
      if (got == 1 && answer.sequence == p.sequence) {
        if (result) *result = answer.result;
        return answer.kind == PacketKind::Answer;
      }
      if (got == 1 && c->overdue > 0) --c->overdue;  // a late answer of an earlier send
      continue;
    }
    if (e.epollFd >= 0 && fds[1].revents) ServeOne(e);
  }
}

bool ProcessRunning(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

// Endpoints whose process has ended: a process killed before it could remove
// its own (a normal exit removes it, see CloseAtExit).
void RemoveStaleEndpoints(const std::string& folder, pid_t self) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name.size() > 10 || name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const long pid = std::stol(name);
    if (pid == self || ProcessRunning(static_cast<pid_t>(pid))) continue;
    const std::string path = folder + "/" + name;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid())
      unlink(path.c_str());
  }
  closedir(dir);
}

// At the end of the process its endpoint goes (not a forked child's: the
// endpoint is the parent's).
void CloseAtExit() {
  Endpoint& e = State();
  if (e.listenFd >= 0 && !e.path.empty()) unlink(e.path.c_str());
}

}  // namespace

bool WindowAlive(OrvexWindow window) {
  const auto pid = static_cast<pid_t>(window >> 32);
  if (window == 0 || !ProcessRunning(pid)) return false;
  if (pid == getpid()) return State().listenFd >= 0;
  struct stat st {};
  return stat(PeerPath(static_cast<uint32_t>(pid)).c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace orvex::msg

using namespace orvex::msg;

QLN_EXPORT int qln_open(void) {
  Endpoint& e = State();
  if (e.listenFd >= 0) return 1;
  const std::string folder = EndpointFolder();
  if (folder.empty()) return 0;
  const std::string path = folder + "/" + std::to_string(e.pid);
  sockaddr_un addr;
  if (!SocketAddress(path, addr)) return 0;
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return 0;
  unlink(path.c_str());  // left by a crashed process that had our number
  const int ep = epoll_create1(EPOLL_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = fd;
  if (ep < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(fd, 64) != 0 || epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev) != 0) {
    close(fd);
    if (ep >= 0) close(ep);
    unlink(path.c_str());
    return 0;
  }
  e.listenFd = fd;
  e.epollFd = ep;
  e.path = path;
  static bool atExitRegistered = false;
  if (!atExitRegistered) atExitRegistered = atexit(CloseAtExit) == 0;
  RemoveStaleEndpoints(folder, e.pid);
  return 1;
}

QLN_EXPORT void qln_close(void) {
  Endpoint& e = State();
  for (auto& [fd, c] : e.incoming) close(fd), c->fd = -1;
  for (auto& [pid, c] : e.peers) close(c->fd), c->fd = -1;
  e.incoming.clear();
  e.peers.clear();
  e.windows.clear();
  if (e.listenFd >= 0) {
    close(e.listenFd);
    unlink(e.path.c_str());
  }
  if (e.epollFd >= 0) close(e.epollFd);
  e.listenFd = e.epollFd = -1;
}

QLN_EXPORT int qln_fd(void) { return State().epollFd; }

QLN_EXPORT int qln_dispatch(int timeout_ms) {
  Endpoint& e = State();
  if (e.epollFd < 0) return -1;
  if (timeout_ms != 0) {
    pollfd fd{e.epollFd, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0) return 0;
  }
  int served = 0;
  while (served < kDispatchBatch && ServeOne(e)) ++served;
  return served;
}

QLN_EXPORT OrvexWindow qln_create_window(QlnWindowProc proc, void* context) {
  if (!proc || !qln_open()) return 0;
  Endpoint& e = State();
  const uint32_t id = e.nextWindow++;
  e.windows[id] = {proc, context};
  return (OrvexWindow{static_cast<uint32_t>(e.pid)} << 32) | id;
}

QLN_EXPORT void qln_destroy_window(OrvexWindow window) {
  Endpoint& e = State();
  if ((window >> 32) == static_cast<uint32_t>(e.pid)) e.windows.erase(static_cast<uint32_t>(window));
}

QLN_EXPORT int qln_send_message(OrvexWindow target, uint32_t message, int64_t wparam,
                                int64_t lparam, int64_t* result) {
  if (target == 0) return 0;
  Endpoint& e = State();
  const auto pid = static_cast<uint32_t>(target >> 32);
  const auto window = static_cast<uint32_t>(target);
  Packet request;
  request.message = message;
  request.wparam = wparam;
  request.lparam = lparam;
  if (pid == static_cast<uint32_t>(e.pid)) {
    bool found = false;
    const int64_t r = CallWindow(e, window, request, found);
    if (found && result) *result = r;
    return found;
  }
  return SendRemote(e, pid, window, request, result);
}

QLN_EXPORT void qln_set_send_timeout(int milliseconds) {
  State().timeoutMs = milliseconds < 1 ? 1 : milliseconds;
}

QLN_EXPORT Real6 orvex_real6_from_double(double value) { return orvex::Real6FromDouble(value); }
QLN_EXPORT double orvex_real6_to_double(Real6 value) { return orvex::Real6ToDouble(value); }
