// The wire form of one window message between two process endpoints: a request
// on the sender's connection, and the answer on the same connection.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvex::msg {

enum class PacketKind : uint16_t { Send = 1, Answer = 2, NoWindow = 3 };

struct Packet {
  PacketKind kind = PacketKind::Send;
  uint32_t sequence = 0;  // the sender's number; the answer carries it back
  uint32_t window = 0;    // the window inside the receiving process
  uint32_t message = 0;
  int64_t wparam = 0;
  int64_t lparam = 0;
  int64_t result = 0;  // answers only
};

inline constexpr size_t kPacketSize = 48;

// Fixed little-endian layout, independent of the structure's padding.
void EncodePacket(const Packet& packet, unsigned char (&out)[kPacketSize]);
// False for anything but exactly one well-formed packet: wrong size, wrong
// magic, an unknown kind, non-zero reserved bytes.
bool DecodePacket(const unsigned char* data, size_t size, Packet& packet);

}  // namespace orvex::msg
