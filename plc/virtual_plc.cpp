/*
 * Simulates a controller at the far end of a serial line. VirtualPlc keeps its state in one 64 KB
 * memory image: block lists hold the address of each block's body, and new blocks are appended to
 * the program area at next_. PlcSession waits for a start byte, takes a function code and its
 * parameters, and answers from that image. PlcLine sits below it, pacing the bytes and, if its
 * options ask for it, losing or refusing some. VirtualPlc's methods here take no lock, so the
 * session and the engine hold its mutex around their calls.
 */
#include "plc/virtual_plc.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace orvex {

using namespace as511;

namespace {
// A type's position here is the number of its list in memory, so another order would move the
// lists.
constexpr uint8_t kListTypes[] = {kMc5TypeDB, kMc5TypeSB, kMc5TypePB, kMc5TypeFB, kMc5TypeOB};
}  // namespace

VirtualPlc::VirtualPlc() : ram_(0x10000, 0) {
  SetRunning(false);
  const char id[] = "CPU 103";
  std::memcpy(&ram_[kSystemData + 0x80], id, sizeof id - 1);
}

void VirtualPlc::SetRunning(bool run) {
  // The values one description writes for RUN and STOP.
  ram_[kSystemData + kModeOffset] = run ? 0x68 : 0x88;
  ram_[kSystemData + kModeOffset + 1] = run ? 0x00 : 0x04;
}

// The top two bits are masked off because they carry the valid mark in a stored header; a type
// finds its list with or without the mark.
int VirtualPlc::ListIndex(uint8_t type) {
  for (int i = 0; i < 5; ++i)
    if (kListTypes[i] == (type & 0x3F)) return i;
  return -1;
}

// A list has 256 entries of two bytes, high byte first: number 3 of list 1 lies 512 + 6 = 518
// bytes after kBlockLists.
uint16_t VirtualPlc::ListEntry(int list, uint8_t number) const {
  const size_t at = kBlockLists + static_cast<size_t>(list) * 512 + number * 2u;
  return static_cast<uint16_t>(ram_[at] << 8 | ram_[at + 1]);
}

void VirtualPlc::SetListEntry(int list, uint8_t number, uint16_t address) {
  const size_t at = kBlockLists + static_cast<size_t>(list) * 512 + number * 2u;
  ram_[at] = static_cast<uint8_t>(address >> 8);
  ram_[at + 1] = static_cast<uint8_t>(address);
}

// Gives the address of the body, or 0 for no block. The lower limit leaves room for the header, so
// callers may subtract kBlockHeaderBytes from a non-zero result.
uint16_t VirtualPlc::BlockAddress(uint8_t type, uint8_t number) const {
  const int list = ListIndex(type);
  if (list < 0) return 0;
  const uint16_t address = ListEntry(list, number);
  // A list entry that a memory write has bent is no block.
  return address >= kProgramStart + kBlockHeaderBytes && address < kProgramEnd ? address : 0;
}

// The old copy stays in memory, marked invalid, until the memory is compressed.
void VirtualPlc::Invalidate(uint16_t bodyAddress) {
  ram_[bodyAddress - kBlockHeaderBytes + 2] &= 0x3F;
}

std::vector<VirtualPlc::Block> VirtualPlc::Blocks() const {
  std::vector<Block> blocks;
  for (int list = 0; list < 5; ++list) {
    for (int n = 0; n < 256; ++n) {
      const uint16_t address = BlockAddress(kListTypes[list], static_cast<uint8_t>(n));
      if (address == 0) continue;
      Block b;
      b.address = address;
      // List and number are those of the list entry, not of the header, because Compress writes
      // the new address back to this same entry.
      b.list = list;
      b.number = static_cast<uint8_t>(n);
      if (!DecodeHeader(std::span(ram_).subspan(address - kBlockHeaderBytes, kBlockHeaderBytes), b.header))
        continue;
      // lengthWords counts the header as well, while the address already points behind it.
      const size_t bytes = (b.header.lengthWords - kBlockHeaderWords) * 2u;
      if (address + bytes > kProgramEnd) continue;
      b.body = WordsFromBytes(std::span(ram_).subspan(address, bytes));
      blocks.push_back(std::move(b));
    }
  }
  return blocks;
}

// The checks come before the first change, so a refused block leaves memory, lists and version as
// they were. Replacing a block needs room for the new copy beside the old one, whose space returns
// only with Compress or DeleteAll.
bool VirtualPlc::StoreBlock(std::span<const uint8_t> bytes) {
  BlockHeader h;
  if (!DecodeHeader(bytes, h) || ListIndex(h.type) < 0) return false;
  if (bytes.size() != h.lengthWords * 2u) return false;
  if (next_ + bytes.size() > kProgramEnd) return false;
  const int list = ListIndex(h.type);
  if (const uint16_t old = BlockAddress(h.type, h.number)) Invalidate(old);
  std::copy(bytes.begin(), bytes.end(), ram_.begin() + next_);
  // The sender's own top two bits are replaced by the valid mark.
  ram_[next_ + 2] = static_cast<uint8_t>((h.type & 0x3F) | kMc5ValidInRam);
  SetListEntry(list, h.number, static_cast<uint16_t>(next_ + kBlockHeaderBytes));
  next_ = static_cast<uint16_t>(next_ + bytes.size());
  // The engine compares this number at its next cycle in RUN and reloads the blocks when it
  // differs.
  ++programVersion_;
  return true;
}

// The bytes stay where they are and next_ does not move back; only the mark and the list entry go.
bool VirtualPlc::DeleteBlock(uint8_t type, uint8_t number) {
  const uint16_t address = BlockAddress(type, number);
  if (address == 0) return false;
  Invalidate(address);
  SetListEntry(ListIndex(type), number, 0);
  ++programVersion_;
  return true;
}

bool VirtualPlc::DeleteAll() {
  if (Running()) return false;
  std::fill(ram_.begin() + kBlockLists, ram_.begin() + kBlockLists + 5 * 512, 0);
  std::fill(ram_.begin() + kProgramStart, ram_.begin() + kProgramEnd, 0);
  next_ = kProgramStart;
  ++programVersion_;
  return true;
}

void VirtualPlc::Compress() {
  // The blocks must be collected before the lists are cleared, since Blocks finds them through the
  // lists.
  std::vector<Block> blocks = Blocks();
  std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.address < b.address; });
  std::fill(ram_.begin() + kBlockLists, ram_.begin() + kBlockLists + 5 * 512, 0);
  uint16_t at = kProgramStart;
  for (const Block& b : blocks) {
    const size_t length = b.header.lengthWords * 2u;
    if (at + length > kProgramEnd) continue;  // overlaps a block already moved
    // Blocks move down in address order. With 40 free bytes before a block of 100, source and
    // destination share 60 bytes, which memmove allows and memcpy does not.
    std::memmove(&ram_[at], &ram_[b.address - kBlockHeaderBytes], length);
    SetListEntry(b.list, b.number, static_cast<uint16_t>(at + kBlockHeaderBytes));
    at = static_cast<uint16_t>(at + length);
  }
  std::fill(ram_.begin() + at, ram_.begin() + kProgramEnd, 0);
  next_ = at;
  // The addresses have changed, and the engine keeps those of the data blocks, so it has to
  // reload.
  ++programVersion_;
}

std::vector<uint8_t> VirtualPlc::SystemParameters() const {
  std::vector<uint8_t> p(51, 0);
  auto put = [&](size_t at, uint16_t w) {
    p[at] = static_cast<uint8_t>(w >> 8);
    p[at + 1] = static_cast<uint8_t>(w);
  };
  put(5, kInputs);
  put(7, kOutputs);
  put(9, kFlags);
  put(11, kTimers);
  put(13, kCounters);
  put(15, kSystemData);
  p[17] = 0x01;
  put(19, 0xFFFF);
  for (size_t list = 0; list < 5; ++list) put(23 + 2 * list, 512);
  p[39] = 0x01;
  put(41, kBlockHeaderBytes);
  return p;
}

// --- the line ---

void PlcLine::Pace() {
  if (!options_.lineTiming) return;
  // Bytes in a row follow each other at the line's pace, however late the
  // sleep before them woke up; after a pause the line starts afresh.
  const auto now = LinkClock::now();
  // With the line free at time t, a call half a byte time later is due at t + 1 byte time, but a
  // call three byte times later is due at t + 4.
  lineFree_ = (now > lineFree_ + kByteTime ? now : lineFree_) + kByteTime;
  std::this_thread::sleep_until(lineFree_);
}

bool PlcLine::Write(std::span<const uint8_t> bytes) {
  const bool ack = bytes.size() == 2 && bytes[0] == kDle && bytes[1] == kAck;
  // With nakEvery at 3, the third, sixth and ninth acknowledgements go out as refusals. The inner
  // call cannot come back here, as its bytes are not an acknowledgement.
  if (ack && options_.nakEvery && ++acks_ % options_.nakEvery == 0) {
    const uint8_t nak[] = {kDle, kNak};
    return Write(nak);
  }
  for (uint8_t b : bytes) {
    ++sent_;
    // From this byte on, bytes are swallowed for three seconds. They still count in sent_, and
    // Write reports success, so the sender notices the loss only by the missing answer.
    if (options_.stallAfter && sent_ == options_.stallAfter) {
      stalled_ = true;
      stallEnd_ = LinkClock::now() + std::chrono::seconds(3);
    }
    if (stalled_ && LinkClock::now() >= stallEnd_) stalled_ = false;
    if (stalled_) continue;
    if (options_.dropEvery && sent_ % options_.dropEvery == 0) continue;
    Pace();
    if (!inner_.Write(std::span<const uint8_t>(&b, 1))) return false;
  }
  return true;
}

int PlcLine::Read(LinkClock::time_point deadline) {
  const int b = inner_.Read(deadline);
  if (b >= 0) Pace();
  return b;
}

// --- the session ---

void PlcSession::Serve(const std::atomic<bool>& stop) {
  while (!stop.load()) {
    // The short deadline lets an idle session see the stop flag about every 100 ms.
    const int b = line_.Channel().Read(LinkClock::now() + std::chrono::milliseconds(100));
    if (b != kStx) continue;
    if (!Transaction()) {
      // Whatever the other side sent of a broken exchange is dropped.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      line_.Channel().Discard();
    }
    line_.ClearError();
  }
}

// One turn of sending: start byte, acknowledgement, frame, acknowledgement. The first step that
// fails skips the rest.
bool PlcSession::SendTurn(std::span<const uint8_t> payload) {
  return line_.SendByte(kStx) && line_.ExpectAck() && line_.SendFrame(payload, kEtx) && line_.ExpectAck();
}

bool PlcSession::EndPhase(uint8_t code) { return SendTurn(std::span<const uint8_t>(&code, 1)); }

namespace {
bool KnownFunction(uint8_t code) {
  switch (code) {
    case kWriteMemory: case kReadMemory: case kCompress: case kWriteBlock:
    case kDeleteBlock: case kDeleteAll: case kSystemParameters: case kBlockInfo: case kBlockList:
      return true;
    default:
      return false;
  }
}
}  // namespace

// Serve has already consumed the start byte. False means a broken or rejected exchange, after
// which Serve discards pending input; a refusal answered in due form returns true.
bool PlcSession::Transaction() {
  const uint8_t nak[] = {kDle, kNak};
  if (!line_.SendAck()) return false;
  const int code = line_.Receive();
  if (code < 0) return false;
  if (!KnownFunction(static_cast<uint8_t>(code))) return line_.Send(nak) && false;
  bool refused;
  {
    // The mutex is held for the check alone and not while the line is in use, so a slow line does
    // not hold up the engine. The controller may enter RUN before Execute, which is why DeleteAll
    // tests it again.
    std::lock_guard lock(plc_.Mutex());
    refused = code == kDeleteAll && plc_.Running();
  }
  const uint8_t answer = refused ? kRefused : kAccepted;
  if (!SendTurn(std::span<const uint8_t>(&answer, 1))) return false;
  if (refused) return true;
  if (code == kWriteBlock) return WriteBlock();
  std::vector<uint8_t> parameters;
  if (!line_.ReceiveFrame(parameters)) return false;
  Answer a;
  {
    std::lock_guard lock(plc_.Mutex());
    a = Execute(static_cast<uint8_t>(code), parameters);
  }
  if (!a.accepted) return line_.Send(nak) && false;
  if (!line_.SendAck()) return false;
  if (a.hasData && !SendTurn(a.data)) return false;
  return EndPhase(a.endCode);
}

bool PlcSession::WriteBlock() {
  const uint8_t nak[] = {kDle, kNak};
  std::vector<uint8_t> parameters;
  if (!line_.ReceiveFrame(parameters)) return false;
  if (parameters.size() != 4) return line_.Send(nak) && false;
  const uint8_t go = kSendBlock;
  std::vector<uint8_t> block;
  if (!line_.SendAck() || !SendTurn(std::span<const uint8_t>(&go, 1)) || !line_.Expect(kStx) ||
      !line_.SendAck() || !line_.ReceiveFrame(block))
    return false;
  // The parameters are type, number and length in words, high byte first: 00 14 hex is 20 words or
  // 40 bytes, so the frame must have 41 with its leading byte.
  const size_t length = static_cast<size_t>(parameters[2] << 8 | parameters[3]) * 2;
  bool stored = false;
  if (block.size() == length + 1) {
    std::lock_guard lock(plc_.Mutex());
    BlockHeader h;
    // The block's own header must agree with the announced type and number, or nothing is stored.
    stored = DecodeHeader(std::span(block).subspan(1), h) && (h.type & 0x3F) == parameters[0] &&
             h.number == parameters[1] && plc_.StoreBlock(std::span(block).subspan(1));
  }
  if (!stored) return line_.Send(nak) && false;
  return line_.SendAck() && EndPhase(kEndOfTransmission);
}

// Must be called with the controller's mutex held, as ram is the live memory. The answer holds
// copies, so it can be sent after the mutex is released.
PlcSession::Answer PlcSession::Execute(uint8_t code, const std::vector<uint8_t>& p) {
  Answer a;
  std::span<uint8_t> ram = plc_.Memory();
  auto word = [&](size_t at) { return static_cast<uint16_t>(p[at] << 8 | p[at + 1]); };
  auto refuse = [&] {
    a.accepted = false;
    return a;
  };
  switch (code) {
    case kReadMemory: {
      // Both addresses are inclusive: 1000 to 1FFF hex has a difference of 4095 and is the longest
      // read, 4096 bytes.
      if (p.size() != 4 || word(2) < word(0) || word(2) - word(0) >= 4096) return refuse();
      a.hasData = true;
      a.data.assign(5, 0);
      a.data.insert(a.data.end(), ram.begin() + word(0), ram.begin() + word(2) + 1);
      return a;
    }
    case kWriteMemory: {
      // The sum is made in size_t and does not wrap: in 65536 bytes of memory, two bytes at FFFE
      // hex fit and three are refused.
      if (p.size() < 2 || word(0) + (p.size() - 2) > ram.size()) return refuse();
      const uint16_t at = word(0);
      std::copy(p.begin() + 2, p.end(), ram.begin() + at);
      // A write into the mode bytes switches the controller: bit 80 set is STOP.
      return a;
    }
    case kSystemParameters:
      a.hasData = true;
      a.data = plc_.SystemParameters();
      return a;
    case kBlockInfo: {
      if (p.size() != 2) return refuse();
      const uint16_t address = plc_.BlockAddress(p[0], p[1]);
      if (address == 0) return refuse();
      a.hasData = true;
      a.data = {0, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
      a.data.insert(a.data.end(), ram.begin() + address - kBlockHeaderBytes, ram.begin() + address);
      return a;
    }
    case kBlockList: {
      if (p.size() != 1) return refuse();
      a.hasData = true;
      a.data.push_back(0);
      // The answer has 1 + 512 bytes whatever is stored; absent numbers, and types without a list,
      // give address 0.
      for (int n = 0; n < 256; ++n) {
        const uint16_t address = plc_.BlockAddress(p[0], static_cast<uint8_t>(n));
        a.data.push_back(static_cast<uint8_t>(address >> 8));
        a.data.push_back(static_cast<uint8_t>(address));
      }
      return a;
    }
    case kDeleteBlock:
      if (p.size() != 2) return refuse();
      // Unlike kBlockInfo, a missing block is no refusal here: the request is accepted and the end
      // code reports it.
      if (!plc_.DeleteBlock(p[0], p[1])) a.endCode = kBlockAbsent;
      return a;
    case kDeleteAll:
      if (!plc_.DeleteAll()) return refuse();
      return a;
    case kCompress:
      plc_.Compress();
      return a;
    default:
      return refuse();
  }
}

}  // namespace orvex
