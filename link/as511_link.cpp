#include "link/as511_link.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "blocks/block_file.h"
#include "link/directory_text.h"
#include "link/mc5.h"
#include "link/s5d.h"
#include "platform/file_service.h"

namespace orvex {

namespace {

// Gaps up to this many bytes between two status operands are read along with
// them: cheaper than the ~40 bytes of another transaction.
constexpr int kStatusGap = 40;

std::string Text(std::string_view s) { return std::string(s); }

}  // namespace

As511Link::As511Link(LinkPorts ports) : ports_(std::move(ports)) {}
As511Link::~As511Link() = default;

bool As511Link::Fail(LinkError why) {
  error_ = std::move(why);
  return false;
}

bool As511Link::WriteBlockFile(std::string_view path, std::string_view text) {
  const WriteResult written = FileService::Current().Write(Text(path), text);
  if (!written) return Fail({LinkErrorKind::FileWrite, Text(path), written.reason});
  return true;
}

// Copies the client's text and returns false, so that "call || ClientFailed()" yields true on
// success and false with a reason otherwise.
bool As511Link::ClientFailed() { return Fail(client_ ? client_->Error() : error_); }

As511Client* As511Link::Connect(int port) {
  error_ = {};
  cancel_ = false;
  // After an abort the line stays silent, so that the controller drops the
  // exchange it was in; whatever it still sent is thrown away.
  if (LinkClock::now() < quietUntil_) std::this_thread::sleep_until(quietUntil_);
  if (!channel_ || openPort_ != port) {
    client_.reset();
    channel_.reset();
    areas_.reset();
    channel_ = OpenSerialDevice(ports_.Device(port), error_, &cancel_);
    if (!channel_) return nullptr;
    openPort_ = port;
    client_ = std::make_unique<As511Client>(*channel_);
  }
  client_->ClearError();
  if (!areas_) {
    PlcAddresses areas;
    if (!client_->SystemParameters(areas)) {
      ClientFailed();
      return nullptr;
    }
    areas_ = areas;
  }
  return client_.get();
}

void As511Link::Abort(int) {
  cancel_ = false;
  // The connection itself is kept, but the next Connect asks for the addresses again, and status
  // reads fail until StatusStart has run.
  areas_.reset();
  statusOn_ = false;
  // Without an open line (the device could not be opened) there is nothing to
  // keep silent, and the next attempt need not wait.
  if (channel_) {
    quietUntil_ = LinkClock::now() + as511::kQuietAfterAbort;
    std::this_thread::sleep_until(quietUntil_);
    // Discarding comes after the silence, so that bytes arriving during it are thrown away as
    // well. The calling thread is blocked for that time.
    channel_->Discard();
  }
}

bool As511Link::RunStop(int port, int mode) {
  As511Client* c = Connect(port);
  if (!c) return false;
  const auto at = static_cast<uint16_t>(areas_->systemData + as511::kModeOffset);
  std::vector<uint8_t> bytes;
  // On success ReadMemory has delivered exactly the two bytes asked for, so both can be indexed.
  // They are changed bit by bit and written back to keep their other bits.
  if (!c->ReadMemory(at, static_cast<uint16_t>(at + 1), bytes)) return ClientFailed();
  if (mode == kModeStop) {
    bytes[0] |= as511::kStopBit;
    bytes[1] |= as511::kStopBit2;
  } else {
    // Any mode other than kModeStop ends here: the stop bits are cleared in both bytes and the run
    // bits set in the first.
    bytes[0] = static_cast<uint8_t>((bytes[0] & ~as511::kStopBit) | as511::kRunBits);
    bytes[1] &= static_cast<uint8_t>(~as511::kStopBit2);
  }
  if (!c->WriteMemory(at, bytes)) return ClientFailed();
  return true;
}

bool As511Link::Compress(int port) {
  As511Client* c = Connect(port);
  if (!c) return false;
  return c->Compress() || ClientFailed();
}

bool As511Link::EraseAll(int port) {
  As511Client* c = Connect(port);
  if (!c) return false;
  return c->DeleteAll() || ClientFailed();
}

bool As511Link::DeleteBlock(int port, std::string_view designation) {
  const std::optional<BlockId> id = ParseDesignation(designation);
  if (!id) return Fail({LinkErrorKind::BadDesignation, Text(designation)});
  As511Client* c = Connect(port);
  if (!c) return false;
  return c->DeleteBlock(Mc5TypeCode(id->type), static_cast<uint8_t>(id->number)) || ClientFailed();
}

// The directory from the block address list of each type (uncertain, see
// as511_protocol.h).
bool As511Link::ReadDirectory(int port, std::string& text, size_t capacity) {
  As511Client* c = Connect(port);
  if (!c) return false;
  std::vector<BlockId> blocks;
  for (char type : {'O', 'P', 'F', 'D'}) {
    std::vector<uint16_t> addresses;
    if (!c->BlockList(Mc5TypeCode(type), addresses)) return ClientFailed();
    // The position in the list is the block number and address 0 means not loaded: 0, 0, 0x1200 in
    // the 'P' list gives only number 2. Numbers stop at 255 because the other functions send them
    // as one byte.
    for (size_t n = 0; n < addresses.size() && n < 256; ++n)
      if (addresses[n] != 0) blocks.push_back({type, static_cast<int>(n)});
  }
  // The caller's text is replaced only after all four lists have arrived.
  text = DirectoryText(blocks, std::min(capacity, kDirectoryCapacity));
  return true;
}

bool As511Link::SendBlock(int port, std::string_view blockFile, std::string_view designation) {
  const std::optional<BlockId> id = ParseDesignation(designation);
  if (!id) return Fail({LinkErrorKind::BadDesignation, Text(designation)});
  const std::optional<std::string> text = FileService::Current().Read(Text(blockFile));
  if (!text) return Fail({LinkErrorKind::FileRead, Text(blockFile)});
  std::vector<uint16_t> body;
  std::string error;
  if (id->type == 'D') {
    if (!ParseDataBlockText(*text, body, error)) return Fail({LinkErrorKind::BlockText, {}, error});
  } else {
    ParseOptions options;
    options.autoSyntax = true;
    if (!EncodeStatements(ParseBlockText(*text, options), id->type == 'F', id->number, body, error,
                          ProgramFbHeads(blockFile)))
      return Fail({LinkErrorKind::BlockText, {}, error});
  }
  As511Client* c = Connect(port);
  if (!c) return false;
  return c->WriteBlock(Mc5TypeCode(id->type), static_cast<uint8_t>(id->number), body) || ClientFailed();
}

namespace {
std::string BlockFileText(const BlockId& id, const std::vector<uint16_t>& body, const FbHeads& heads) {
  return id.type == 'D' ? DataBlockText(body)
                        : BlockText(DecodeStatements(body, id.type == 'F', id.number, heads));
}

// The parameter lists of the function blocks in the S5D file's blocks.
FbHeads S5dFbHeads(const std::vector<S5dBlock>& blocks) {
  return [&blocks](int number) -> std::optional<FbHeader> {
    for (const S5dBlock& b : blocks)
      if (b.id.type == 'F' && b.id.number == number) return DecodeFbHead(b.body);
    return std::nullopt;
  };
}
}  // namespace

// The parameter lists of the function blocks of the block file's program, from
// their files beside it (MOTOR.F01 for the calls in MOTOR.O01).
FbHeads As511Link::ProgramFbHeads(std::string_view blockFile) {
  const std::filesystem::path file{std::string(blockFile)};
  return [folder = file.parent_path(), program = file.stem().string()](int number) -> std::optional<FbHeader> {
    const std::optional<std::string> text = FileService::Current().Read(folder / BlockFileName(program, 'F', number));
    if (!text) return std::nullopt;
    ParseOptions options;
    options.autoSyntax = true;
    BlockParameters parameters = ReadParameters('F', ParseBlockText(*text, options));
    if (parameters.header.error) return std::nullopt;
    return std::move(parameters.header);
  };
}

// The parameter lists of the controller's function blocks, read from it once
// each, for the parameter lines of the calls in a received block. One that
// cannot be read leaves its calls' parameter words as marked lines.
FbHeads As511Link::ControllerFbHeads(As511Client& c) {
  auto list = std::make_shared<std::optional<std::vector<uint16_t>>>();
  auto known = std::make_shared<std::map<int, std::optional<FbHeader>>>();
  return [&c, list, known](int number) -> std::optional<FbHeader> {
    if (auto found = known->find(number); found != known->end()) return found->second;
    std::optional<FbHeader>& head = (*known)[number];
    if (!*list) {
      std::vector<uint16_t> addresses;
      if (!c.BlockList(kMc5TypeFB, addresses)) addresses.clear();
      c.ClearError();
      *list = std::move(addresses);
    }
    if (static_cast<size_t>(number) >= (*list)->size() || (**list)[static_cast<size_t>(number)] == 0) return head;
    BlockHeader header;
    std::vector<uint16_t> body;
    if (c.ReadBlock(kMc5TypeFB, static_cast<uint8_t>(number), header, body)) head = DecodeFbHead(body);
    c.ClearError();
    return head;
  };
}

bool As511Link::ReceiveBlock(int port, std::string_view destinationFile, std::string_view designation) {
  const std::optional<BlockId> id = ParseDesignation(designation);
  if (!id) return Fail({LinkErrorKind::BadDesignation, Text(designation)});
  As511Client* c = Connect(port);
  if (!c) return false;
  BlockHeader header;
  std::vector<uint16_t> body;
  if (!c->ReadBlock(Mc5TypeCode(id->type), static_cast<uint8_t>(id->number), header, body)) return ClientFailed();
  return WriteBlockFile(destinationFile, BlockFileText(*id, body, ControllerFbHeads(*c)));
}

// Online status by read memory at each operand's address (certain), rather
// than the status functions, which only one description gives. Operands close
// together are read in one exchange.
bool As511Link::StatusStart(const StatusRequestTable& table, int port) {
  statusOn_ = false;
  As511Client* c = Connect(port);
  if (!c) return false;
  status_.clear();
  ranges_.clear();
  std::vector<std::pair<int, uint16_t>> dataBlocks;  // number, body address
  for (size_t i = 0; i < table.size(); ++i) {
    const std::optional<OperandRef> op = ParseLinkOperand(table[i].name);
    if (!op) continue;
    uint16_t db = 0;
    if (op->kind == OperandKind::DW) {
      auto known = std::find_if(dataBlocks.begin(), dataBlocks.end(), [&](auto& d) { return d.first == op->third; });
      if (known == dataBlocks.end()) {
        BlockHeader h;
        uint16_t address = 0;
        if (!c->BlockInfo(kMc5TypeDB, static_cast<uint8_t>(op->third), address, h))
          return Fail(LinkError::DataBlock(op->third));
        if (op->number >= h.lengthWords - static_cast<int>(kBlockHeaderWords))
          return Fail({LinkErrorKind::DataOutsideBlock, table[i].name});
        known = dataBlocks.insert(dataBlocks.end(), {op->third, address});
      }
      db = known->second;
    }
    status_.push_back({i, *op, OperandAddress(*op, *areas_, db)});
  }
  // One read for every run of operands that lie close together.
  std::vector<StatusEntry> sorted = status_;
  std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.address < b.address; });
  for (const StatusEntry& e : sorted) {
    const auto last = static_cast<uint16_t>(e.address + LinkOperandSize(e.operand.kind) - 1);
    if (!ranges_.empty() && e.address <= ranges_.back().last + kStatusGap)
      ranges_.back().last = std::max(ranges_.back().last, last);
    else
      ranges_.push_back({e.address, last});
  }
  values_.assign(table.size(), 0);
  statusOn_ = true;
  return ReadStatusValues();
}

bool As511Link::ReadStatusValues() {
  if (!statusOn_ || !client_) return Fail(LinkErrorKind::StatusNotStarted);
  client_->ClearError();
  std::vector<uint8_t> bytes(0x10000);
  for (const StatusRange& r : ranges_) {
    std::vector<uint8_t> part;
    if (!client_->ReadMemory(r.first, r.last, part)) {
      statusOn_ = false;
      return ClientFailed();
    }
    std::copy(part.begin(), part.end(), bytes.begin() + r.first);
  }
  for (const StatusEntry& e : status_) values_[e.index] = LinkOperandValue(e.operand, &bytes[e.address]);
  return true;
}

bool As511Link::StatusRead(StatusRequestTable& table) {
  if (!ReadStatusValues()) return false;
  // The indexes were taken from the table given to StatusStart, so this table needs the same rows
  // in the same order.
  for (const StatusEntry& e : status_) table[e.index].value = values_[e.index];
  return true;
}

void As511Link::StatusStop(const StatusRequestTable&) {
  // Nothing is sent: status consists of plain memory reads, so forgetting the lists is enough, and
  // the connection stays open.
  statusOn_ = false;
  status_.clear();
  ranges_.clear();
}

// Uncertain (an inference): no published function forces any operand but the
// outputs in STOP, so the value is written into the operand's memory. Flags,
// counters and data words keep it until the program changes them; in RUN an
// input is overwritten by the controller's next input update.
bool As511Link::Force(const StatusRequestEntry& item, int port) {
  const std::optional<OperandRef> op = ParseLinkOperand(item.name);
  if (!op) return Fail({LinkErrorKind::BadOperand, item.name});
  if (op->kind == OperandKind::T) return Fail(LinkErrorKind::TimerForce);
  As511Client* c = Connect(port);
  if (!c) return false;
  uint16_t db = 0;
  if (op->kind == OperandKind::DW) {
    BlockHeader h;
    if (!c->BlockInfo(kMc5TypeDB, static_cast<uint8_t>(op->third), db, h)) return ClientFailed();
    if (op->number >= h.lengthWords - static_cast<int>(kBlockHeaderWords))
      return Fail({LinkErrorKind::DataOutsideBlock, item.name});
  }
  const uint16_t at = OperandAddress(*op, *areas_, db);
  const auto value = static_cast<int32_t>(item.value);
  std::vector<uint8_t> bytes;
  if (IsBitKind(op->kind)) {
    if (!c->ReadMemory(at, at, bytes)) return ClientFailed();
    bytes[0] = static_cast<uint8_t>(value ? bytes[0] | (1 << op->third) : bytes[0] & ~(1 << op->third));
  } else if (LinkOperandSize(op->kind) == 1) {
    bytes = {static_cast<uint8_t>(value)};
  } else {
    bytes = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  }
  return c->WriteMemory(at, bytes) || ClientFailed();
}

namespace {
bool ReadS5dFile(std::string_view path, std::vector<S5dBlock>& blocks, LinkError& error) {
  const std::optional<std::string> bytes = FileService::Current().Read(std::string(path));
  if (!bytes) {
    error = {LinkErrorKind::FileRead, std::string(path)};
    return false;
  }
  return ReadS5dBlocks(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), blocks, error);
}
}  // namespace

bool As511Link::ReadS5DDirectory(std::string_view s5dFile, std::string& text, size_t capacity) {
  error_ = {};
  std::vector<S5dBlock> blocks;
  if (!ReadS5dFile(s5dFile, blocks, error_)) return false;
  std::vector<BlockId> ids;
  for (const S5dBlock& b : blocks) ids.push_back(b.id);
  text = DirectoryText(ids, std::min(capacity, kDirectoryCapacity));
  return true;
}

bool As511Link::ConvertS5D(std::string_view s5dFile, std::string_view destinationFile,
                           std::string_view designation) {
  error_ = {};
  const std::optional<BlockId> id = ParseDesignation(designation);
  if (!id) return Fail({LinkErrorKind::BadDesignation, Text(designation)});
  std::vector<S5dBlock> blocks;
  if (!ReadS5dFile(s5dFile, blocks, error_)) return false;
  for (const S5dBlock& b : blocks) {
    if (b.id.type != id->type || b.id.number != id->number) continue;
    return WriteBlockFile(destinationFile, BlockFileText(b.id, b.body, S5dFbHeads(blocks)));
  }
  return Fail({LinkErrorKind::BlockNotInS5d, Text(s5dFile), BlockListName(*id)});
}

}  // namespace orvex
