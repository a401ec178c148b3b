/*
 * Converts a Packet to and from fixed bytes, each field at its own offset with its low byte first,
 * whatever the host's byte order. EncodePacket and DecodePacket go through Put and Get and must
 * agree on every offset. Decoding makes all its checks before it writes the caller's packet, so a
 * refused buffer leaves that packet unchanged.
 */
#include "exchange/msg/message_packet.h"

#include <cstring>
#include <type_traits>

namespace orvex::msg {
namespace {

constexpr uint32_t kMagic = 0x4D4D5851;  // "QXMM"

template <typename T>
void Put(unsigned char* at, T value) {
  // Shifting the unsigned form keeps the bit pattern of a negative value: an int64_t of -2 becomes
  // FE and then seven FF bytes.
  const auto u = static_cast<std::make_unsigned_t<T>>(value);
  for (size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<unsigned char>(u >> (8 * i));
}

template <typename T>
T Get(const unsigned char* at) {
  std::make_unsigned_t<T> u = 0;
  for (size_t i = 0; i < sizeof(T); ++i)
    u = static_cast<std::make_unsigned_t<T>>(u | (std::make_unsigned_t<T>(at[i]) << (8 * i)));
  return static_cast<T>(u);
}

}  // namespace

// Layout: magic 0, kind 4, reserved 6, sequence 8, window 12, message 16,
// reserved 20, wparam 24, lparam 32, result 40.
void EncodePacket(const Packet& p, unsigned char (&out)[kPacketSize]) {
  // Zeroes the reserved fields too, which no Put below writes and DecodePacket requires to be 0.
  std::memset(out, 0, sizeof out);
  Put(out + 0, kMagic);
  Put(out + 4, static_cast<uint16_t>(p.kind));
  Put(out + 8, p.sequence);
  Put(out + 12, p.window);
  Put(out + 16, p.message);
  Put(out + 24, p.wparam);
  Put(out + 32, p.lparam);
  Put(out + 40, p.result);
}

bool DecodePacket(const unsigned char* data, size_t size, Packet& p) {
  if (!data || size != kPacketSize) return false;
  if (Get<uint32_t>(data) != kMagic) return false;
  const auto kind = Get<uint16_t>(data + 4);
  // These bounds mirror PacketKind's values; a kind added there is refused here until they are
  // widened.
  if (kind < 1 || kind > 3) return false;
  if (Get<uint16_t>(data + 6) != 0 || Get<uint32_t>(data + 20) != 0) return false;
  p.kind = static_cast<PacketKind>(kind);
  p.sequence = Get<uint32_t>(data + 8);
  p.window = Get<uint32_t>(data + 12);
  p.message = Get<uint32_t>(data + 16);
  p.wparam = Get<int64_t>(data + 24);
  p.lparam = Get<int64_t>(data + 32);
  p.result = Get<int64_t>(data + 40);
  return true;
}

}  // namespace orvex::msg
