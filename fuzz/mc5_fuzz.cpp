// MC5 decoding: any words decode, and the block text they give encodes back to
// the same words (a function block may gain our head when it had none).
#include <cstddef>
#include <cstdint>

#include "blocks/block_file.h"
#include "fuzz/fuzz_support.h"
#include "link/mc5.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvex;
  if (size < 1) return 0;
  const bool fb = data[0] & 1;
  const std::vector<uint16_t> words = WordsFromBytes(std::span<const uint8_t>(data + 1, size - 1));
  const std::string text = BlockText(DecodeStatements(words, fb, 1));
  ParseOptions options;
  std::vector<StatementLine> lines;
  for (const std::string& l : SplitLines(text)) lines.push_back(ParseStatementLine(l, options));
  std::vector<uint16_t> again;
  std::string error;
  ORVEX_FUZZ_CHECK(EncodeStatements(lines, fb, 1, again, error), text + error);
  // A function block without a head of its own gets ours.
  const bool head = !words.empty() && words[0] >> 8 == 0x2D && (words[0] & 0xFF) >= 1 &&
                    (words[0] & 0xFF) <= words.size();
  if (fb && !head) again.erase(again.begin(), again.begin() + std::min<long>(5, static_cast<long>(again.size())));
  ORVEX_FUZZ_CHECK(again == words, text);
  // Data blocks: their text reads back as the same words.
  std::vector<uint16_t> back;
  ORVEX_FUZZ_CHECK(ParseDataBlockText(DataBlockText(words), back, error) && back == words, error);
  ParseDataBlockText(std::string_view(reinterpret_cast<const char*>(data), size), back, error);
  return 0;
}
