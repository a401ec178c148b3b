// A Modbus TCP server on the simulated controller's memory, built on libmodbus.
//
// The server never runs on its own: the program that owns the memory calls
// Poll() between scan cycles (a socket notifier on WaitHandle() in the desktop
// program, a poll between ticks in orvex-run), and Poll() serves what has
// arrived without blocking. So a client reads and writes the operands exactly
// where an item poke would, and never in the middle of a cycle.
//
// Requests are framed by their MBAP header and handed to libmodbus to answer,
// after the address map (modbus_map.h) has allowed them. A connection that
// sends a frame that is no Modbus TCP, leaves a frame unfinished for too long,
// or does not take its answers is closed; the others go on being served.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "memory/plc_memory.h"

namespace orvex::modbus {

struct ServerLimits {
  int maxClients = 64;
  // A frame begun and not finished within this time closes its connection.
  std::chrono::milliseconds partialFrameTimeout{2000};
  // With every place taken, a newcomer replaces the client silent longest, if
  // that one has said nothing for this long; otherwise the newcomer is refused.
  std::chrono::milliseconds idleEviction{10000};
  // Requests one Poll() answers at most (a 125-register read costs about
  // 15 us): whatever clients pipeline, serving stays well inside a tick.
  int requestsPerPoll = 512;
};

// NotHere: the address is none of this machine's.
enum class StartError { None, InUse, BadAddress, NotHere, BadPort, System };

struct StartResult {
  bool ok = false;
  StartError error = StartError::None;
  std::string reason;  // in English, for orvex-run; System: the system's words
};

// What one Poll() did, for the benchmark and the tests.
struct PollResult {
  int requests = 0;   // frames answered (exceptions included)
  int accepted = 0;   // connections accepted
  int closed = 0;     // connections closed or refused
};

class Server {
 public:
  explicit Server(PlcMemory& memory, ServerLimits limits = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Listens on an IPv4 address (dotted form) and a port; port 0 takes a free
  // one (Port() tells which). A running server is stopped first.
  StartResult Start(const std::string& address, int port);
  void Stop();
  bool Running() const { return listener_ >= 0; }
  int Port() const { return port_; }

  // A descriptor that is readable while a connection or a request has arrived;
  // -1 while stopped.
  int WaitHandle() const { return epoll_; }
  // Serves what is pending now, up to requestsPerPoll requests, and returns at
  // once.
  PollResult Poll();
  // Requests already read are left over for the next Poll() (the budget ran
  // out): the caller polls again soon, WaitHandle() will not tell.
  bool HasLeftovers() const;
  // Waits up to timeout for something to arrive; true when something has, or
  // when requests are left over.
  bool Wait(std::chrono::milliseconds timeout) const;

  int ClientCount() const { return static_cast<int>(clients_.size()); }

 private:
  struct Client;
  void Accept(PollResult& result);
  bool Receive(Client& client);
  bool ServeFrames(Client& client, PollResult& result);
  bool Serve(Client& client, const uint8_t* frame, int length);
  void Close(size_t index, PollResult& result);
  void CloseStale(PollResult& result);

  PlcMemory& memory_;
  ServerLimits limits_;
  struct Library;
  std::unique_ptr<Library> lib_;
  int listener_ = -1;
  int epoll_ = -1;
  int port_ = 0;
  std::vector<std::unique_ptr<Client>> clients_;
  std::chrono::steady_clock::time_point lastSweep_{};
  unsigned polls_ = 0;
};

}  // namespace orvex::modbus
