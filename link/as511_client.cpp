#include "link/as511_client.h"

namespace orvex {

using namespace as511;

// -> 02, <- 10 06, -> code, <- 02, -> 10 06, <- 16 10 03, -> 10 06.
// Bytes still waiting from an exchange that broke off (ours or another
// program's) would be read as the answer to this one: they are dropped first.
bool As511Client::Request(uint8_t code) {
  line_.Channel().Discard();
  std::vector<uint8_t> answer;
  if (!line_.SendByte(kStx) || !line_.ExpectAck() || !line_.SendByte(code) || !line_.Expect(kStx) ||
      !line_.SendAck() || !line_.ReceiveFrame(answer) || !line_.SendAck())
    return false;
  if (answer.size() == 1 && answer[0] == kRefused) return line_.Fail(LinkErrorKind::RefusedInRun);
  if (answer.size() != 1 || answer[0] != kAccepted) return line_.Fail(LinkErrorKind::UnexpectedAnswer);
  return true;
}

bool As511Client::Parameters(std::span<const uint8_t> parameters) {
  // Empty parameters still go out as a frame of just the two closing bytes, which DeleteAll and
  // Compress rely on.
  return line_.SendFrame(parameters, kEot) && line_.ExpectAck();
}

bool As511Client::Data(std::vector<uint8_t>& data) {
  return line_.Expect(kStx) && line_.SendAck() && line_.ReceiveFrame(data) && line_.SendAck();
}

// <- 02, -> 10 06, <- 12 10 03, -> 10 06.
bool As511Client::End() {
  std::vector<uint8_t> answer;
  if (!Data(answer)) return false;
  if (answer.size() == 1 && answer[0] == kBlockAbsent) return line_.Fail(LinkErrorKind::BlockAbsent);
  if (answer.size() != 1 || answer[0] != kEndOfTransmission) return line_.Fail(LinkErrorKind::UnexpectedAnswer);
  return true;
}

bool As511Client::Transaction(uint8_t code, std::span<const uint8_t> parameters,
                              std::vector<uint8_t>* data) {
  if (!Request(code) || !Parameters(parameters)) return false;
  // A null data goes straight from the parameters to End. It must match what the function code
  // answers: End would take a data frame for the end code and fail.
  if (data && !Data(*data)) return false;
  return End();
}

namespace {
// High byte first: 12 34 gives 0x1234. There is no range check, so callers test the size before
// they ask for a word.
uint16_t WordAt(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}
void PutWord(std::vector<uint8_t>& b, uint16_t w) {
  b.push_back(static_cast<uint8_t>(w >> 8));
  b.push_back(static_cast<uint8_t>(w));
}
}  // namespace

bool As511Client::SystemParameters(PlcAddresses& a) {
  std::vector<uint8_t> data;
  if (!Transaction(kSystemParameters, {}, &data)) return false;
  if (data.size() < kSystemParameterBytes) return line_.Fail(LinkErrorKind::IncompleteSystemParameters);
  a = {WordAt(data, kInputsAt),   WordAt(data, kOutputsAt),  WordAt(data, kFlagsAt),
       WordAt(data, kTimersAt),   WordAt(data, kCountersAt), WordAt(data, kSystemDataAt)};
  return true;
}

bool As511Client::ReadMemory(uint16_t first, uint16_t last, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (last < first) return line_.Fail(LinkErrorKind::BadAddress);
  for (uint32_t at = first; at <= last; at += kMemoryChunk) {
    const auto end = static_cast<uint16_t>(std::min<uint32_t>(last, at + kMemoryChunk - 1));
    std::vector<uint8_t> parameters;
    PutWord(parameters, static_cast<uint16_t>(at));
    PutWord(parameters, end);
    std::vector<uint8_t> data;
    if (!Transaction(kReadMemory, parameters, &data)) return false;
    if (data.size() != 5u + end - at + 1) return line_.Fail(LinkErrorKind::IncompleteRead);
    bytes.insert(bytes.end(), data.begin() + 5, data.end());
  }
  return true;
}

bool As511Client::WriteMemory(uint16_t address, std::span<const uint8_t> bytes) {
  // Each chunk is a transaction of its own, so after a failure the earlier chunks are already in
  // the controller. Empty input sends nothing and succeeds.
  for (size_t at = 0; at < bytes.size(); at += kMemoryChunk) {
    std::vector<uint8_t> parameters;
    PutWord(parameters, static_cast<uint16_t>(address + at));
    const auto chunk = bytes.subspan(at, std::min(kMemoryChunk, bytes.size() - at));
    parameters.insert(parameters.end(), chunk.begin(), chunk.end());
    if (!Transaction(kWriteMemory, parameters, nullptr)) return false;
  }
  return true;
}

bool As511Client::BlockInfo(uint8_t type, uint8_t number, uint16_t& bodyAddress, BlockHeader& header) {
  const uint8_t parameters[] = {type, number};
  std::vector<uint8_t> data;
  if (!Request(kBlockInfo)) return false;
  if (!Parameters(parameters)) {
    // A refusal of the parameters: no such block (uncertain, as511_protocol.h).
    if (line_.Refused()) {
      line_.ClearError();
      return line_.Fail(LinkErrorKind::BlockAbsent);
    }
    return false;
  }
  if (!Data(data) || !End()) return false;
  if (data.size() < 13 || !DecodeHeader(std::span(data).subspan(3, kBlockHeaderBytes), header))
    return line_.Fail(LinkErrorKind::BadBlockHeader);
  if ((header.type & 0x3F) != type || header.number != number) return line_.Fail(LinkErrorKind::BadBlockHeader);
  bodyAddress = WordAt(data, 1);
  return true;
}

bool As511Client::BlockList(uint8_t type, std::vector<uint16_t>& addresses) {
  const uint8_t parameters[] = {type};
  std::vector<uint8_t> data;
  if (!Transaction(kBlockList, parameters, &data)) return false;
  if (data.empty()) return line_.Fail(LinkErrorKind::BadBlockList);
  addresses.clear();
  for (size_t at = 1; at + 1 < data.size(); at += 2) addresses.push_back(WordAt(data, at));
  return true;
}

bool As511Client::ReadBlock(uint8_t type, uint8_t number, BlockHeader& header, std::vector<uint16_t>& body) {
  uint16_t address = 0;
  if (!BlockInfo(type, number, address, header)) return false;
  body.clear();
  const size_t words = header.lengthWords - kBlockHeaderWords;
  if (words == 0) return true;
  if (address + words * 2 - 1 > 0xFFFF) return line_.Fail(LinkErrorKind::BadBlockHeader);
  std::vector<uint8_t> bytes;
  if (!ReadMemory(address, static_cast<uint16_t>(address + words * 2 - 1), bytes)) return false;
  body = WordsFromBytes(bytes);
  return true;
}

// -> type, number, length 10 03; <- 10 06; <- 02; -> 10 06; <- 09 10 03; -> 10 06;
// -> 02; <- 10 06; -> 00, header, body 10 04; <- 10 06; end phase.
bool As511Client::WriteBlock(uint8_t type, uint8_t number, std::span<const uint16_t> body) {
  if (body.size() + kBlockHeaderWords > 0xFFFF) return line_.Fail(LinkErrorKind::BlockTooLong);
  const auto length = static_cast<uint16_t>(body.size() + kBlockHeaderWords);
  std::vector<uint8_t> parameters{type, number};
  PutWord(parameters, length);
  std::vector<uint8_t> answer;
  if (!Request(kWriteBlock) || !line_.SendFrame(parameters, kWriteBlockParameterEnd) || !line_.ExpectAck() || !Data(answer))
    return false;
  if (answer.size() != 1 || answer[0] != kSendBlock) return line_.Fail(LinkErrorKind::BlockNotAccepted);
  std::vector<uint8_t> block{0};
  const auto header = EncodeHeader({type, number, kProgrammingDeviceId, length});
  block.insert(block.end(), header.begin(), header.end());
  const std::vector<uint8_t> bytes = BytesFromWords(body);
  block.insert(block.end(), bytes.begin(), bytes.end());
  if (!line_.SendByte(kStx) || !line_.ExpectAck() || !line_.SendFrame(block, kEot) || !line_.ExpectAck())
    return false;
  return End();
}

bool As511Client::DeleteBlock(uint8_t type, uint8_t number) {
  const uint8_t parameters[] = {type, number};
  return Transaction(kDeleteBlock, parameters, nullptr);
}

bool As511Client::DeleteAll() { return Transaction(kDeleteAll, {}, nullptr); }
// Compressing moves every block; the controller may take a while before its end
// phase (kCompressTimeout).
bool As511Client::Compress() {
  const auto normal = line_.Timeout();
  if (!Request(kCompress) || !Parameters({})) return false;
  // Only the end phase gets the long wait. The old timeout is put back whether End succeeded or
  // not, since later exchanges share the line.
  line_.SetTimeout(kCompressTimeout);
  const bool done = End();
  line_.SetTimeout(normal);
  return done;
}

}  // namespace orvex
