#include "modbus/modbus_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <modbus.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "modbus/modbus_map.h"

namespace orvex::modbus {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHeader = 7;         // MBAP header: transaction, protocol, length, unit
constexpr int kBufferBytes = 2048; // room for several frames of a pipelining client
constexpr int kAcceptsPerPoll = 16;

int Word16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

// The ranges a request reads and writes, found from its function code, and
// whether its length and quantities are what that function needs. The wrong
// quantities are refused here, not by libmodbus: its refusal waits out its
// response timeout and discards what the socket holds, which would stall the
// scan cycle and lose the pipelined requests behind.
struct Decoded {
  bool known = false;    // reaches operands through the map
  bool offered = true;   // libmodbus answers it (known, or the device's identity)
  bool lengthOk = true;
  bool countOk = true;
  Access ranges[2];
  int rangeCount = 0;
};

Decoded Decode(const uint8_t* frame, int length) {
  Decoded d;
  const int unit = frame[6];
  const int function = frame[7];
  const int pduLength = length - kHeader;  // after the unit byte, function included
  const uint8_t* p = frame + 8;
  const auto range = [&](Table table, int address, int count, bool write, int max) {
    d.ranges[d.rangeCount++] = Access{unit, table, address, count, write};
    if (count < 1 || count > max) d.countOk = false;
  };
  const auto needs = [&](int bytes) { d.lengthOk = pduLength == bytes; };
  d.known = true;
  switch (function) {
    case MODBUS_FC_READ_COILS:
    case MODBUS_FC_READ_DISCRETE_INPUTS:
      needs(5);
      if (d.lengthOk) range(Table::Bits, Word16(p), Word16(p + 2), false, MODBUS_MAX_READ_BITS);
      break;
    case MODBUS_FC_READ_HOLDING_REGISTERS:
    case MODBUS_FC_READ_INPUT_REGISTERS:
      needs(5);
      if (d.lengthOk)
        range(Table::Registers, Word16(p), Word16(p + 2), false, MODBUS_MAX_READ_REGISTERS);
      break;
    case MODBUS_FC_WRITE_SINGLE_COIL:
      needs(5);
      if (d.lengthOk) range(Table::Bits, Word16(p), 1, true, 1);
      break;
    case MODBUS_FC_WRITE_SINGLE_REGISTER:
      needs(5);
      if (d.lengthOk) range(Table::Registers, Word16(p), 1, true, 1);
      break;
    case MODBUS_FC_WRITE_MULTIPLE_COILS:
      d.lengthOk = pduLength >= 6 && pduLength == 6 + p[4];
      if (d.lengthOk) {
        range(Table::Bits, Word16(p), Word16(p + 2), true, MODBUS_MAX_WRITE_BITS);
        if (p[4] != (Word16(p + 2) + 7) / 8) d.countOk = false;
      }
      break;
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
      d.lengthOk = pduLength >= 6 && pduLength == 6 + p[4];
      if (d.lengthOk) {
        range(Table::Registers, Word16(p), Word16(p + 2), true, MODBUS_MAX_WRITE_REGISTERS);
        if (p[4] != 2 * Word16(p + 2)) d.countOk = false;
      }
      break;
    case MODBUS_FC_MASK_WRITE_REGISTER:
      needs(7);
      if (d.lengthOk) range(Table::Registers, Word16(p), 1, true, 1);
      break;
    case MODBUS_FC_WRITE_AND_READ_REGISTERS:
      d.lengthOk = pduLength >= 10 && pduLength == 10 + p[8];
      if (d.lengthOk) {
        range(Table::Registers, Word16(p), Word16(p + 2), false, MODBUS_MAX_WR_READ_REGISTERS);
        range(Table::Registers, Word16(p + 4), Word16(p + 6), true,
              MODBUS_MAX_WR_WRITE_REGISTERS);
        if (p[8] != 2 * Word16(p + 6)) d.countOk = false;
      }
      break;
    case MODBUS_FC_REPORT_SLAVE_ID:
      d.known = false;
      break;
    default:
      d.known = false;
      d.offered = false;
  }
  return d;
}

// The value a write request puts into register k of its write range a; a mask
// write combines the register's current value with its two masks.
uint16_t WrittenRegister(const uint8_t* request, const Access& a, int k, uint16_t current) {
  const uint8_t* p = request + 8;
  const int i = k - a.address;
  switch (request[7]) {
    case MODBUS_FC_WRITE_SINGLE_REGISTER: return static_cast<uint16_t>(Word16(p + 2));
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS: return static_cast<uint16_t>(Word16(p + 5 + 2 * i));
    case MODBUS_FC_MASK_WRITE_REGISTER: {
      const int andMask = Word16(p + 2), orMask = Word16(p + 4);
      return static_cast<uint16_t>((current & andMask) | (orMask & ~andMask));
    }
    case MODBUS_FC_WRITE_AND_READ_REGISTERS: return static_cast<uint16_t>(Word16(p + 9 + 2 * i));
  }
  return current;
}

// An exception answer built here: libmodbus adds 0x80 to the function code,
// which for codes of 0x80 and above gives a code that is no exception at all.
bool ReplyException(int fd, const uint8_t* request, int code) {
  const uint8_t answer[kHeader + 2] = {request[0], request[1], 0, 0, 0, 3, request[6],
                                       static_cast<uint8_t>(request[7] | 0x80),
                                       static_cast<uint8_t>(code)};
  return send(fd, answer, sizeof answer, MSG_NOSIGNAL | MSG_DONTWAIT) ==
         static_cast<ssize_t>(sizeof answer);
}

}  // namespace

// One libmodbus context answers every connection (its socket is set before each
// answer); one mapping as large as the address space holds the values of the
// request being answered, filled from the memory before and read back after.
struct Server::Library {
  modbus_t* context = nullptr;
  modbus_mapping_t* mapping = nullptr;
  ~Library() {
    if (mapping) modbus_mapping_free(mapping);
    if (context) modbus_free(context);
  }
};

struct Server::Client {
  int fd = -1;
  uint8_t buffer[kBufferBytes];
  int size = 0;
  bool leftover = false;  // the buffer holds a whole frame not yet answered
  Clock::time_point lastData;
  Clock::time_point partialSince;  // meaningful while size > 0
};

Server::Server(PlcMemory& memory, ServerLimits limits) : memory_(memory), limits_(limits) {}

Server::~Server() { Stop(); }

StartResult Server::Start(const std::string& address, int port) {
  Stop();
  StartResult result;
  sockaddr_in where{};
  where.sin_family = AF_INET;
  if (port < 0 || port > 65535) {
    result.error = StartError::BadPort;
    result.reason = "port " + std::to_string(port) + " is not a TCP port";
    return result;
  }
  where.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
    result.error = StartError::BadAddress;
    result.reason = "address " + address + " is not an IPv4 address";
    return result;
  }
  auto lib = std::make_unique<Library>();
  lib->context = modbus_new_tcp(address.c_str(), port);
  lib->mapping = modbus_mapping_new(65536, 65536, 65536, 65536);
  if (!lib->context || !lib->mapping) {
    result.error = StartError::System;
    result.reason = "libmodbus could not be set up";
    return result;
  }
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    result.error = StartError::System;
    result.reason = std::string("no socket: ") + std::strerror(errno);
    return result;
  }
  const int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || listen(fd, 64) != 0) {
    const int error = errno;
    close(fd);
    result.error = error == EADDRINUSE      ? StartError::InUse
                   : error == EADDRNOTAVAIL ? StartError::NotHere
                                            : StartError::System;
    result.reason = error == EADDRINUSE ? "port " + std::to_string(port) + " is in use"
                                        : address + ":" + std::to_string(port) + ": " +
                                              std::strerror(error);
    return result;
  }
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = fd;
  if (epoll_ < 0 || epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) {
    result.error = StartError::System;
    result.reason = std::string("no event queue: ") + std::strerror(errno);
    close(fd);
    if (epoll_ >= 0) close(epoll_);
    epoll_ = -1;
    return result;
  }
  listener_ = fd;
  port_ = ntohs(bound.sin_port);
  lib_ = std::move(lib);
  lastSweep_ = Clock::now();
  result.ok = true;
  return result;
}

void Server::Stop() {
  PollResult ignored;
  while (!clients_.empty()) Close(clients_.size() - 1, ignored);
  if (listener_ >= 0) close(listener_);
  if (epoll_ >= 0) close(epoll_);
  listener_ = epoll_ = -1;
  port_ = 0;
  lib_.reset();
}

bool Server::HasLeftovers() const {
  return std::any_of(clients_.begin(), clients_.end(), [](const auto& c) { return c->leftover; });
}

bool Server::Wait(std::chrono::milliseconds timeout) const {
  if (epoll_ < 0) return false;
  if (HasLeftovers()) return true;
  epoll_event event;
  return epoll_wait(epoll_, &event, 1, static_cast<int>(timeout.count())) > 0;
}

PollResult Server::Poll() {
  PollResult result;
  if (!Running()) return result;
  // The connections to serve: those with frames left over from the last poll
  // and those that have sent something.
  struct Turn {
    Client* client;
    bool readable;
  };
  std::vector<Turn> turns;
  for (const auto& c : clients_)
    if (c->leftover) turns.push_back({c.get(), false});
  epoll_event events[128];
  const int ready = epoll_wait(epoll_, events, 128, 0);
  bool newcomers = false;
  for (int i = 0; i < ready; ++i) {
    const int fd = events[i].data.fd;
    if (fd == listener_) {
      newcomers = true;
      continue;
    }
    const auto it = std::find_if(clients_.begin(), clients_.end(),
                                 [fd](const auto& c) { return c->fd == fd; });
    if (it == clients_.end()) continue;
    const auto seen = std::find_if(turns.begin(), turns.end(),
                                   [&](const Turn& t) { return t.client == it->get(); });
    if (seen != turns.end())
      seen->readable = true;
    else
      turns.push_back({it->get(), true});
  }
  // The first turn moves on with every poll, so that when the budget runs out
  // it is not always the same connections that wait.
  const size_t first = turns.empty() ? 0 : polls_++ % turns.size();
  std::vector<Client*> dropped;
  for (size_t k = 0; k < turns.size() && result.requests < limits_.requestsPerPoll; ++k) {
    const Turn& turn = turns[(first + k) % turns.size()];
    if ((turn.readable && !Receive(*turn.client)) || !ServeFrames(*turn.client, result))
      dropped.push_back(turn.client);
  }
  for (const Client* client : dropped) {
    const auto it = std::find_if(clients_.begin(), clients_.end(),
                                 [client](const auto& c) { return c.get() == client; });
    if (it != clients_.end()) Close(static_cast<size_t>(it - clients_.begin()), result);
  }
  // Newcomers last: a full server may drop a silent client for one.
  if (newcomers) Accept(result);
  CloseStale(result);
  return result;
}

void Server::Accept(PollResult& result) {
  for (int i = 0; i < kAcceptsPerPoll; ++i) {
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    const Clock::time_point now = Clock::now();
    if (static_cast<int>(clients_.size()) >= limits_.maxClients) {
      const auto oldest = std::min_element(
          clients_.begin(), clients_.end(),
          [](const auto& a, const auto& b) { return a->lastData < b->lastData; });
      if (oldest == clients_.end() || now - (*oldest)->lastData < limits_.idleEviction) {
        close(fd);
        ++result.closed;
        continue;
      }
      Close(static_cast<size_t>(oldest - clients_.begin()), result);
    }
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) {
      close(fd);
      ++result.closed;
      continue;
    }
    auto client = std::make_unique<Client>();
    client->fd = fd;
    client->lastData = now;
    clients_.push_back(std::move(client));
    ++result.accepted;
  }
}

// Reads what has arrived once, as far as the buffer has room; false when the
// peer has left.
bool Server::Receive(Client& client) {
  const int room = kBufferBytes - client.size;
  if (room == 0) return true;  // full of whole frames: they are answered first
  const ssize_t got = recv(client.fd, client.buffer + client.size, static_cast<size_t>(room), 0);
  if (got == 0) return false;
  if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  const Clock::time_point now = Clock::now();
  if (client.size == 0) client.partialSince = now;
  client.size += static_cast<int>(got);
  client.lastData = now;
  return true;
}

// Answers the whole frames in the buffer while the poll's budget lasts; false
// when the connection is to be closed (it sent what is no Modbus TCP, or does
// not take its answers).
bool Server::ServeFrames(Client& client, PollResult& result) {
  const Clock::time_point now = Clock::now();
  int at = 0;
  client.leftover = false;
  while (client.size - at >= kHeader) {
    const uint8_t* frame = client.buffer + at;
    const int protocol = Word16(frame + 2);
    const int length = Word16(frame + 4);  // unit byte and PDU
    if (protocol != 0 || length < 2 || length > MODBUS_MAX_PDU_LENGTH + 1) return false;
    const int whole = kHeader - 1 + length;
    if (client.size - at < whole) break;
    if (result.requests >= limits_.requestsPerPoll) {
      client.leftover = true;
      break;
    }
    if (!Serve(client, frame, whole)) return false;
    ++result.requests;
    at += whole;
    client.partialSince = now;
  }
  client.size -= at;
  if (at > 0 && client.size > 0) std::memmove(client.buffer, client.buffer + at, client.size);
  return true;
}

// Answers one whole frame; false when the answer could not be sent at once (a
// client that does not read its answers is dropped rather than waited for).
bool Server::Serve(Client& client, const uint8_t* frame, int length) {
  // libmodbus reads a request by its function code; a copy padded with zeros
  // keeps every such read inside the buffer whatever the frame claims.
  uint8_t request[MODBUS_MAX_ADU_LENGTH] = {};
  std::memcpy(request, frame, static_cast<size_t>(length));
  modbus_set_socket(lib_->context, client.fd);
  const Decoded d = Decode(request, length);
  if (!d.offered) return ReplyException(client.fd, request, MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
  if (d.known && (!d.lengthOk || !d.countOk))
    return modbus_reply_exception(lib_->context, request,
                                  MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE) > 0;
  if (d.known) {
    for (int i = 0; i < d.rangeCount; ++i)
      if (!Allowed(memory_, d.ranges[i]))
        return modbus_reply_exception(lib_->context, request,
                                      MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS) > 0;
    // A value an operand cannot hold (a counter above 999) refuses the whole
    // request, as the force dialog refuses it.
    for (int i = 0; i < d.rangeCount; ++i) {
      const Access& a = d.ranges[i];
      if (!a.write || a.table != Table::Registers) continue;
      for (int k = a.address; k < a.address + a.count; ++k)
        if (!AcceptsRegister(a.unit, k,
                             WrittenRegister(request, a, k, ReadRegister(memory_, a.unit, k))))
          return modbus_reply_exception(lib_->context, request,
                                        MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE) > 0;
    }
    const bool discrete = request[7] == MODBUS_FC_READ_DISCRETE_INPUTS;
    const bool input = request[7] == MODBUS_FC_READ_INPUT_REGISTERS;
    for (int i = 0; i < d.rangeCount; ++i) {
      const Access& a = d.ranges[i];
      for (int k = a.address; k < a.address + a.count; ++k) {
        if (a.table == Table::Bits)
          (discrete ? lib_->mapping->tab_input_bits : lib_->mapping->tab_bits)[k] =
              ReadBit(memory_, a.unit, k) ? 1 : 0;
        else
          (input ? lib_->mapping->tab_input_registers : lib_->mapping->tab_registers)[k] =
              ReadRegister(memory_, a.unit, k);
      }
    }
  }
  const int sent = modbus_reply(lib_->context, request, length, lib_->mapping);
  if (sent <= 0) return false;
  // An exception answer is the header and two bytes; anything longer means
  // libmodbus carried the write out on the mapping, which now goes to memory.
  constexpr int kExceptionLength = kHeader + 2;
  if (!d.known || sent <= kExceptionLength) return true;
  for (int i = 0; i < d.rangeCount; ++i) {
    const Access& a = d.ranges[i];
    if (!a.write) continue;
    for (int k = a.address; k < a.address + a.count; ++k) {
      if (a.table == Table::Bits)
        WriteBit(memory_, a.unit, k, lib_->mapping->tab_bits[k] != 0);
      else
        WriteRegister(memory_, a.unit, k, lib_->mapping->tab_registers[k]);
    }
  }
  return true;
}

void Server::Close(size_t index, PollResult& result) {
  const int fd = clients_[index]->fd;
  if (epoll_ >= 0) epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
  close(fd);
  clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(index));
  ++result.closed;
}

// Four times a second: a frame left unfinished too long closes its connection.
void Server::CloseStale(PollResult& result) {
  const Clock::time_point now = Clock::now();
  if (now - lastSweep_ < std::chrono::milliseconds(250)) return;
  lastSweep_ = now;
  for (size_t i = clients_.size(); i-- > 0;) {
    const Client& c = *clients_[i];
    if (c.size > 0 && !c.leftover && now - c.partialSince > limits_.partialFrameTimeout)
      Close(i, result);
  }
}

}  // namespace orvex::modbus
