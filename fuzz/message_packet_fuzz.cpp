// The message layer's decoding of any bytes a peer may write: a packet is
// accepted only when it is exactly one well-formed packet, which encodes back
// to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "exchange/msg/message_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvex::msg::Packet packet;
  if (!orvex::msg::DecodePacket(data, size, packet)) return 0;
  if (size != orvex::msg::kPacketSize) std::abort();
  unsigned char again[orvex::msg::kPacketSize];
  orvex::msg::EncodePacket(packet, again);
  if (std::memcmp(again, data, size) != 0) std::abort();
  return 0;
}
