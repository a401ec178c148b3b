// S5D files: any bytes give the blocks or a failure, never a read outside the
// file.
#include <cstddef>
#include <cstdint>

#include "link/mc5.h"
#include "link/s5d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvex;
  std::vector<S5dBlock> blocks;
  LinkError error;
  if (ReadS5dBlocks(std::span<const uint8_t>(data, size), blocks, error))
    for (const S5dBlock& b : blocks) BlockText(DecodeStatements(b.body, b.id.type == 'F', b.id.number));
  return 0;
}
